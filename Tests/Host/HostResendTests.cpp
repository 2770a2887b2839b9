// "vantrel-livelink watch ... --resend": the simulated ARRI camera's subject re-sent by the translator component as
// MIRAX 2 encoder datagrams and read back by a MIRAX 2 source of the same watch. The translator always sends from
// port 60608 and the default group is multicast, so these run in a private network namespace
// (RunInNetworkNamespace.sh), and skip outside one.
#include "HostProgramRun.h"
#include "IsolatedNetwork.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace HostProgramRun;

namespace
{
	class HostResend : public testing::Test
	{
	protected:
		void SetUp() override
		{
			if (!IsolatedNetwork::IsIsolated())
			{
				GTEST_SKIP() << "not inside an isolated network namespace; run through RunInNetworkNamespace.sh";
			}
		}
	};

	/** The text of Line's member Key, from its value up to the next comma or closing brace: a number as written. */
	std::string Member(const std::string& Line, const std::string& Key)
	{
		const size_t At = Line.find("\"" + Key + "\":");
		if (At == std::string::npos)
		{
			return std::string();
		}
		const size_t Start = At + Key.size() + 3;
		return Line.substr(Start, Line.find_first_of(",}", Start) - Start);
	}

	/** The optics a frame line carries: focal length, aperture and focus distance, as written. */
	std::string Optics(const std::string& Line)
	{
		return Member(Line, "FocalLength") + " " + Member(Line, "Aperture") + " " + Member(Line, "FocusDistance");
	}

	int CountLines(const std::vector<std::string>& Out, std::initializer_list<std::string> Parts)
	{
		int Count = 0;
		for (const std::string& Line : Out)
		{
			bool bAll = true;
			for (const std::string& Part : Parts)
			{
				bAll = bAll && Has(Line, Part);
			}
			Count += bAll ? 1 : 0;
		}
		return Count;
	}
}

TEST_F(HostResend, TheArriCameraComesBackAsAMirax2EncoderSubject)
{
	FSimCamProcess Arri({ "arri", "--port", "0", "--password", "mintreed", "--rate", "20" });
	ASSERT_GT(Arri.Port, 0);
	const std::string ArriSubject = "ARRI@127.0.0.1:" + std::to_string(Arri.Port);
	const std::string Encoders = ArriSubject + " Encoders";
	const int Port = PickFreeUdpPort("127.0.0.1");
	ASSERT_GT(Port, 0);

	struct FCase
	{
		std::string Name;
		/** Where the MIRAX 2 source listens, and where the translator sends. */
		std::string Listen;
		std::string Address;
		std::string ResendPort;
		std::string Multicast;
		std::string Setup;
	};
	const FCase Cases[] = {
		{ "unicast", "127.0.0.1:" + std::to_string(Port), "127.0.0.1", std::to_string(Port), "false", "setup unicast" },
		// The translator's and the source's defaults: the group 236.12.12.12, port 60608.
		{ "multicast", "236.12.12.12:60608", "236.12.12.12", "60608", "true", "setup multicast" },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const FProgramRun Run = RunHost({ "watch", "--json", "--seconds", "3", "--source", "arri", "127.0.0.1:" + std::to_string(Arri.Port) + ",mintreed",
			"--source", "mirax2", Case.Listen, "--resend", ArriSubject, Case.Address, Case.ResendPort, Case.Multicast });
		ASSERT_FALSE(Run.bTimedOut);
		EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
		EXPECT_EQ(Run.Err, "");
		const std::vector<std::string> Out = Lines(Run.Out);

		// The socket is made once, on the first frame; every later call only sends.
		EXPECT_EQ(CountLines(Out, { R"({"event":"screen",)", "\"message\":\"" + Case.Setup + "\"" }), 1) << Run.Out;
		EXPECT_EQ(CountLines(Out, { R"({"event":"screen",)" }), 1) << Run.Out;
		EXPECT_EQ(CountLines(Out, { R"("category":"LogVantrelResend")" }), 0) << Run.Out;

		// The datagram carries the frame's "name": the MIRAX 2 source names its subject after it.
		EXPECT_EQ(CountLines(Out, { R"({"event":"static",)", "\"subject\":\"" + Encoders + "\",\"role\":\"Camera\"" }), 1) << Run.Out;
		std::set<std::string> Sent;
		std::vector<std::string> Received;
		for (const std::string& Line : Out)
		{
			if (Has(Line, R"({"event":"frame",)") && Has(Line, "\"subject\":\"" + ArriSubject + "\","))
			{
				Sent.insert(Optics(Line));
			}
			if (Has(Line, R"({"event":"frame",)") && Has(Line, "\"subject\":\"" + Encoders + "\","))
			{
				Received.push_back(Optics(Line));
			}
		}
		// Twenty rounds a second for three seconds: many frames each way, every one read back as it was sent.
		EXPECT_GT(Sent.size(), 5u) << Run.Out;
		EXPECT_GT(Received.size(), 10u) << Run.Out;
		for (const std::string& Optic : Received)
		{
			EXPECT_EQ(Sent.count(Optic), 1u) << Optic;
		}
	}
}

TEST_F(HostResend, OnlyTheNamedCameraSubjectIsResentAndAFailedSendIsLoggedOnce)
{
	FSimCamProcess Arri({ "arri", "--port", "0", "--password", "mintreed", "--rate", "20" });
	ASSERT_GT(Arri.Port, 0);
	const std::string ArriSubject = "ARRI@127.0.0.1:" + std::to_string(Arri.Port);
	const int Port = PickFreeUdpPort("127.0.0.1");
	ASSERT_GT(Port, 0);
	const std::string Listen = "127.0.0.1:" + std::to_string(Port);

	// A subject nobody sends: no call at all, so no socket and no datagram.
	const FProgramRun Other = RunHost({ "watch", "--json", "--seconds", "1", "--source", "arri", "127.0.0.1:" + std::to_string(Arri.Port) + ",mintreed",
		"--source", "mirax2", Listen, "--resend", "Nobody", "127.0.0.1", std::to_string(Port), "false" });
	EXPECT_EQ(Other.ExitCode, 0) << Other.Err;
	EXPECT_FALSE(Has(Other.Out, R"({"event":"screen",)")) << Other.Out;
	EXPECT_FALSE(Has(Other.Out, "Encoders")) << Other.Out;

	// A unicast address sent as a group: the translator makes no socket (and tries again on every call, as it
	// does); the watch says so once and goes on.
	const FProgramRun Failing = RunHost({ "watch", "--json", "--seconds", "1", "--source", "arri", "127.0.0.1:" + std::to_string(Arri.Port) + ",mintreed",
		"--source", "mirax2", Listen, "--resend", ArriSubject, "127.0.0.1", std::to_string(Port), "true" });
	EXPECT_EQ(Failing.ExitCode, 0) << Failing.Err;
	const std::vector<std::string> Out = Lines(Failing.Out);
	EXPECT_EQ(CountLines(Out, { R"({"event":"log","category":"LogVantrelResend","verbosity":"Warning","message":"TranslateLiveLinkCameraToMirax could not re-send )"
		+ ArriSubject + " to 127.0.0.1:" + std::to_string(Port) + " (multicast); later failures are not logged\"}" }), 1) << Failing.Out;
	EXPECT_GT(CountLines(Out, { R"({"event":"screen","message":"setup multicast")" }), 1) << Failing.Out;
	EXPECT_FALSE(Has(Failing.Out, "Encoders")) << Failing.Out;
}
