// "vantrel-livelink add" against a simulated camera of each kind, on the ports the panels fix (ARRI CAP 5055,
// RED RCP1 1111, RCP2 9998) and at the MIRAX 2 panel's default group 236.12.12.12:60608. Those are the cameras'
// own, so the tests run in a private network namespace (RunInNetworkNamespace.sh) where nothing else holds them
// and no group datagram can leave, and skip outside one.
#include "HostProgramRun.h"
#include "IsolatedNetwork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace HostProgramRun;

namespace
{
	class HostAdd : public testing::Test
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

	int CountLines(const std::string& Out, const std::string& Part)
	{
		int Count = 0;
		for (const std::string& Line : Lines(Out))
		{
			Count += Has(Line, Part) ? 1 : 0;
		}
		return Count;
	}
}

TEST_F(HostAdd, EachKindIsAddedFromItsPanelAndWatched)
{
	struct FCase
	{
		std::vector<std::string> SimcamArgs;
		/** "add" arguments after the kind; "#" stands for the camera's port. */
		std::vector<std::string> AddArgs;
		std::string Connection;
		std::string Subject;
	};
	const FCase Cases[] = {
		{ { "arri", "--port", "5055", "--password", "mintreed" }, { "arri", "--set", "IP Address=127.0.0.1", "--set", "Password=mintreed" },
			"127.0.0.1:5055,mintreed", "ARRI@127.0.0.1:5055" },
		{ { "rcp1", "--port", "1111" }, { "rcp1", "--set", "IP Address=127.0.0.1" }, "127.0.0.1:1111,", "RED@127.0.0.1:1111" },
		{ { "rcp2", "--address", "127.0.0.1" }, { "rcp2", "--set", "IP Address=127.0.0.1" }, "127.0.0.1", "RED@127.0.0.1" },
		{ { "blackmagic", "--address", "127.0.0.1", "--port", "0" }, { "Blackmagic LiveLink", "--set", "ip address=127.0.0.1:#" },
			"127.0.0.1:#", "Blackmagic@127.0.0.1:#" },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.SimcamArgs[0]);
		FSimCamProcess Simcam(Case.SimcamArgs);
		ASSERT_GT(Simcam.Port, 0);
		const auto WithPort = [&Simcam](std::string Text)
		{
			if (const size_t Hash = Text.find('#'); Hash != std::string::npos)
			{
				Text.replace(Hash, 1, std::to_string(Simcam.Port));
			}
			return Text;
		};
		std::vector<std::string> Args = { "add" };
		for (const std::string& Arg : Case.AddArgs)
		{
			Args.push_back(WithPort(Arg));
		}
		Args.insert(Args.end(), { "--json", "--seconds", "2" });

		const FProgramRun Run = RunProgram(VANTREL_LIVELINK_PROGRAM, Args);
		ASSERT_FALSE(Run.bTimedOut);
		EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
		EXPECT_EQ(Run.Err, "");
		const std::string Created = R"("connection":")" + WithPort(Case.Connection) + R"(","source":true})";
		EXPECT_EQ(CountLines(Run.Out, R"({"event":"created",)"), 1) << Run.Out;
		EXPECT_TRUE(Has(Run.Out, Created)) << Run.Out;
		EXPECT_TRUE(Has(Run.Out, R"("status":"Connected")")) << Run.Out;
		EXPECT_GT(CountLines(Run.Out, R"("subject":")" + WithPort(Case.Subject) + "\""), 1) << Run.Out;
		EXPECT_TRUE(Has(Lines(Run.Out).back(), R"({"event":"end",)")) << Run.Out;
	}
}

TEST_F(HostAdd, ACameraThatRefusesThePasswordEndsTheAddWithExitCode3)
{
	FSimCamProcess Simcam({ "arri", "--port", "5055", "--password", "mintreed" });
	ASSERT_GT(Simcam.Port, 0);
	// The panel's default password is not the camera's.
	const FProgramRun Run = RunProgram(VANTREL_LIVELINK_PROGRAM, { "add", "arri", "--json", "--seconds", "2", "--set", "IP Address=127.0.0.1" });
	ASSERT_FALSE(Run.bTimedOut);
	EXPECT_EQ(Run.ExitCode, 3) << Run.Err;
	EXPECT_TRUE(Has(Run.Out, R"("connection":"127.0.0.1:5055,vole","source":true})")) << Run.Out;
	EXPECT_TRUE(Has(Run.Out, R"("status":"Wrong Password")")) << Run.Out;
}

// The MIRAX 2 panel: left at its default, the group 236.12.12.12:60608 (only ever inside this namespace), and with
// a loopback endpoint typed in; either way a sender there is heard.
TEST_F(HostAdd, TheMIRAX2PanelAddsASourceThatHearsItsSender)
{
	const int Port = PickFreeUdpPort("127.0.0.1");
	ASSERT_GT(Port, 0);
	struct FCase
	{
		std::vector<std::string> SimcamArgs;
		std::vector<std::string> Sets;
		std::string Connection;
	};
	const FCase Cases[] = {
		{ { "mirax2", "--address", "236.12.12.12", "--rate", "20" }, {}, "236.12.12.12:60608" },
		{ { "mirax2", "--address", "127.0.0.1", "--port", std::to_string(Port), "--rate", "20" }, { "--set", "IP Address=127.0.0.1:" + std::to_string(Port) },
			"127.0.0.1:" + std::to_string(Port) },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Connection);
		FSimCamProcess Simcam(Case.SimcamArgs);
		ASSERT_GT(Simcam.Port, 0);
		std::vector<std::string> Args = { "add", "mirax2", "--json", "--seconds", "2" };
		Args.insert(Args.end(), Case.Sets.begin(), Case.Sets.end());
		const FProgramRun Run = RunProgram(VANTREL_LIVELINK_PROGRAM, Args);
		ASSERT_FALSE(Run.bTimedOut);
		EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
		EXPECT_EQ(Run.Err, "");
		EXPECT_EQ(CountLines(Run.Out, R"({"event":"created","kind":"MIRAX 2 LiveLink","connection":")" + Case.Connection + R"(","source":true})"), 1) << Run.Out;
		EXPECT_TRUE(Has(Run.Out, "\"machine\":\"" + Case.Connection + "\",\"status\":\"Receiving\"")) << Run.Out;
		EXPECT_EQ(CountLines(Run.Out, R"({"event":"static","source":)"), 1) << Run.Out;
		EXPECT_GT(CountLines(Run.Out, R"("subject":"SimCam Encoders","role":"Camera")"), 5) << Run.Out;
		EXPECT_TRUE(Has(Lines(Run.Out).back(), R"({"event":"end",)")) << Run.Out;
	}
}
