// The simulated ARRI camera, driven by hand over loopback: every byte the client sends and expects is spelled
// out here, and the MD5 answer is computed by the test itself.
#include "FloodChecks.h"
#include "LoopbackClient.h"
#include "SimulatedCameras/SimulatedArriCamera.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <bit>
#include <future>
#include <memory>

namespace
{
	// Appends the parts end to end in the order given, so Cat({A, B}) is A's bytes followed by
	// B's; an empty list gives an empty buffer.
	FBytes Cat(std::initializer_list<FBytes> Parts)
	{
		FBytes Out;
		for (const FBytes& Part : Parts)
		{
			Out.insert(Out.end(), Part.begin(), Part.end());
		}
		return Out;
	}

	// One-shot OpenSSL digest of the whole buffer; an MD5 digest is always 16 bytes, so the output
	// is sized up front and the length EVP_Digest writes back is not read.
	FBytes Md5(const FBytes& Bytes)
	{
		FBytes Digest(16);
		unsigned int Length = 0;
		EVP_Digest(Bytes.data(), Bytes.size(), Digest.data(), &Length, EVP_md5(), nullptr);
		return Digest;
	}

	// Copies the characters byte for byte with no terminator, so Text("secret") is six bytes.
	FBytes Text(const std::string& Value)
	{
		return FBytes(Value.begin(), Value.end());
	}

	// These requests and the camera's replies are compared as whole byte runs; where the tests
	// single out one byte to tell message kinds apart, it is the eighth, index 7.
	const FBytes KeepAlive{0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x80};
	const FBytes ChallengeRequest{0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x81};
	const FBytes Subscribe{0x00, 0x00, 0x00, 0x28, 0x01, 0x03, 0x00, 0x84,
		0x00, 0x04, 0x00, 0x51, 0x00, 0x04, 0x00, 0x53, 0x00, 0x04, 0x00, 0x52, 0x00, 0x04, 0x00, 0x63,
		0x00, 0x04, 0x00, 0x68, 0x00, 0x04, 0x00, 0x82, 0x00, 0x04, 0x00, 0x83, 0x00, 0x04, 0x00, 0x84,
		0x00, 0x04, 0x00, 0x78, 0x00, 0x04, 0x00, 0x40};
	const FBytes LoginAccepted{0x00, 0x00, 0x00, 0x04, 0x01, 0x01, 0x00, 0x82, 0x00, 0x04, 0x00, 0x01};
	const FBytes LoginRejected{0x00, 0x00, 0x00, 0x04, 0x01, 0x01, 0x00, 0x82, 0x00, 0x04, 0x00, 0x00};
	// StartCamera hands this same challenge to the camera, so the tests can predict both the
	// challenge message and the MD5 answer instead of reading them back.
	const FBytes FixedChallenge = Text("0123456789abcdef");

	// The fixed prefix is followed by the digest, which Md5 always makes 16 bytes long.
	FBytes PasswordMessage(const FBytes& Digest)
	{
		return Cat({{0x00, 0x00, 0x00, 0x16, 0x01, 0x02, 0x00, 0x82, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x10}, Digest});
	}

	// ISO 1600 as int32 and tint 1.5 as float32 (0x3FC00000).
	const FBytes IsoEvent{0x00, 0x00, 0x00, 0x0A, 0x01, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x53, 0x00, 0x05, 0x00, 0x00, 0x06, 0x40};
	const FBytes TintEvent{0x00, 0x00, 0x00, 0x0A, 0x01, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x52, 0x00, 0x07, 0x3F, 0xC0, 0x00, 0x00};
	// The same two values the IsoEvent and TintEvent bytes carry, iso listed first; the tint's raw
	// bits are the float's bit pattern, 0x3FC00000 for 1.5.
	const std::vector<FSimCapVariable> IsoAndTint{{0x53, SimCap::TypeInt32, 1600}, {0x52, SimCap::TypeFloat32, std::bit_cast<std::uint32_t>(1.5f)}};
}

class SimulatedArriCamera : public ::testing::Test
{
protected:
	// Each call builds a new camera and the unique_ptr destroys the previous one, so a test may
	// restart it per case; ASSERT_TRUE in a helper only returns from the helper, so a failed Start
	// leaves Camera set but not listening.
	void StartCamera(const std::string& Password, std::uint16_t ChallengeType = SimCap::TypeBytes)
	{
		FSimulatedArriCameraConfig Config;
		Config.Password = Password;
		Config.ChallengeType = ChallengeType;
		Config.FixedChallenge = FixedChallenge;
		Camera = std::make_unique<FSimulatedArriCamera>(Config);
		ASSERT_TRUE(Camera->Start());
	}

	/** Connects and takes the greeting, which every connection starts with. */
	std::unique_ptr<FLoopbackClient> Connect()
	{
		auto Client = std::make_unique<FLoopbackClient>(Camera->GetPort());
		FBytes Greeting;
		EXPECT_TRUE(Client->ReadCapMessage(Greeting));
		// The size check keeps a short or empty greeting from being indexed past its end; the 0 it
		// yields then fails the comparison.
		EXPECT_EQ(Greeting.size() >= 8 ? Greeting[7] : 0, 0x87);
		return Client;
	}

	/** Asks for the challenge, checks its bytes, answers MD5(password, challenge); returns the result message. */
	FBytes LogIn(FLoopbackClient& Client, const std::string& Password)
	{
		FBytes Challenge;
		EXPECT_TRUE(Client.Send(ChallengeRequest));
		EXPECT_TRUE(Client.ReadCapMessage(Challenge));
		// The expected message ends with FixedChallenge itself, so a camera that ignored its
		// configured challenge fails here before any digest is sent.
		EXPECT_EQ(Challenge, Cat({{0x00, 0x00, 0x00, 0x1A, 0x01, 0x01, 0x00, 0x81, 0x00, 0x04, 0x00, 0x01,
			0x00, 0x0A, 0x00, 0x00, 0x00, 0x10}, FixedChallenge}));
		FBytes Result;
		// The digest covers the password bytes followed by the challenge bytes; the case test
		// shows the reverse order is rejected.
		EXPECT_TRUE(Client.Send(PasswordMessage(Md5(Cat({Text(Password), FixedChallenge})))));
		EXPECT_TRUE(Client.ReadCapMessage(Result));
		return Result;
	}

	// Null until StartCamera or the test body assigns it; each test gets a fresh fixture and so a
	// fresh camera.
	std::unique_ptr<FSimulatedArriCamera> Camera;
};

TEST_F(SimulatedArriCamera, LoginSubscribeAndEventsOnDemandAndAtRate)
{
	StartCamera("secret");
	auto Client = Connect();

	// Waiting until the camera itself counts the keep-alive shows it handled the message before
	// the login starts, which a successful client Send alone does not.
	ASSERT_TRUE(Client->Send(KeepAlive));
	ASSERT_TRUE(Camera->WaitFor([&] { return Camera->GetKeepAliveCount() == 1; }, TestTimeout));
	EXPECT_EQ(LogIn(*Client, "secret"), LoginAccepted);
	EXPECT_EQ(Camera->GetLoginResult(), ESimLoginResult::Accepted);

	// On demand, in the order given, subscribed or not.
	FBytes Event;
	ASSERT_TRUE(Camera->SendVariableEvents(IsoAndTint));
	ASSERT_TRUE(Client->ReadCapMessage(Event));
	EXPECT_EQ(Event, IsoEvent);
	ASSERT_TRUE(Client->ReadCapMessage(Event));
	EXPECT_EQ(Event, TintEvent);

	// A rate set before the subscription sends nothing until it arrives.
	Camera->ClearVariables();
	for (const FSimCapVariable& Variable : IsoAndTint)
	{
		Camera->SetVariable(Variable.Id, Variable.RawBits, Variable.Type);
	}
	// A rate of 200 events a second; the keep-alive round trip below gives it time to run, and the
	// count still equal to the two on-demand events shows nothing went out before the
	// subscription.
	Camera->SetEventRate(200.0);
	ASSERT_TRUE(Client->Send(KeepAlive));
	ASSERT_TRUE(Camera->WaitFor([&] { return Camera->GetKeepAliveCount() == 2; }, TestTimeout));
	EXPECT_EQ(Camera->GetEventsSent(), IsoAndTint.size());

	// The subscription starts the rate's rounds; three are read to show the id order holds every
	// round.
	ASSERT_TRUE(Client->Send(Subscribe));
	for (int Round = 0; Round < 3; ++Round)
	{
		SCOPED_TRACE(Round);
		// Rounds go out in id order: 0x52 before 0x53.
		ASSERT_TRUE(Client->ReadCapMessage(Event));
		EXPECT_EQ(Event, TintEvent);
		ASSERT_TRUE(Client->ReadCapMessage(Event));
		EXPECT_EQ(Event, IsoEvent);
	}
	EXPECT_TRUE(Camera->IsSubscribed());
	EXPECT_EQ(Camera->GetSubscribeBytes(), Subscribe);
	// The ids keep the order they have in the Subscribe message, unlike the rounds of events,
	// which go out sorted.
	EXPECT_EQ(Camera->GetSubscribedIds(), (std::vector<std::uint16_t>{0x51, 0x53, 0x52, 0x63, 0x68, 0x82, 0x83, 0x84, 0x78, 0x40}));
}

TEST_F(SimulatedArriCamera, LoginAnswerIsCheckedAgainstPasswordThenChallenge)
{
	struct FCase
	{
		const char* Name;
		std::uint16_t ChallengeType;
		bool bAskForChallenge;
		FBytes Digest;
		bool bAccepted;
	};
	const std::string Password = "secret";
	// "Secret" differs from the password only in case, so the comparison is case-sensitive;
	// "challenge first" swaps the concatenation order; "no challenge" sends the right digest
	// without ever requesting a challenge.
	const FCase Cases[] = {
		{"text challenge", SimCap::TypeText, true, Md5(Cat({Text(Password), FixedChallenge})), true},
		{"byte challenge", SimCap::TypeBytes, true, Md5(Cat({Text(Password), FixedChallenge})), true},
		{"blob challenge", SimCap::TypeBlob, true, Md5(Cat({Text(Password), FixedChallenge})), true},
		{"wrong password", SimCap::TypeBytes, true, Md5(Cat({Text("Secret"), FixedChallenge})), false},
		{"challenge first in the digest", SimCap::TypeBytes, true, Md5(Cat({FixedChallenge, Text(Password)})), false},
		{"no challenge handed out", SimCap::TypeBytes, false, Md5(Cat({Text(Password), FixedChallenge})), false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// A fresh camera per case, so the login result and attempt count start from nothing.
		StartCamera(Password, Case.ChallengeType);
		auto Client = Connect();
		FBytes Message;
		if (Case.bAskForChallenge)
		{
			ASSERT_TRUE(Client->Send(ChallengeRequest));
			ASSERT_TRUE(Client->ReadCapMessage(Message));
			// Value 2 carries the challenge in the configured type: 00 0T, then a 16-byte length.
			EXPECT_EQ(FBytes(Message.begin() + 12, Message.begin() + 18), (FBytes{0x00, static_cast<std::uint8_t>(Case.ChallengeType), 0x00, 0x00, 0x00, 0x10}));
		}
		ASSERT_TRUE(Client->Send(PasswordMessage(Case.Digest)));
		ASSERT_TRUE(Client->ReadCapMessage(Message));
		EXPECT_EQ(Message, Case.bAccepted ? LoginAccepted : LoginRejected);
		EXPECT_EQ(Camera->GetLoginResult(), Case.bAccepted ? ESimLoginResult::Accepted : ESimLoginResult::Rejected);
		// Each case sends exactly one password message, so the count is 1 whether the login was
		// accepted or rejected.
		EXPECT_EQ(Camera->GetPasswordAttemptCount(), 1);
	}
}

TEST_F(SimulatedArriCamera, MessagesSentOneByteAtATimeAreReassembled)
{
	StartCamera("secret");
	auto Client = Connect();

	// One-byte sends split the two 8-byte messages into sixteen pieces; the camera must still
	// rebuild exactly two messages.
	ASSERT_TRUE(Client->SendInChunks(Cat({KeepAlive, ChallengeRequest}), 1));
	FBytes Challenge;
	ASSERT_TRUE(Client->ReadCapMessage(Challenge));
	// A reply to the second message implies the first was read too; the keep-alive count confirms
	// it was handled.
	EXPECT_EQ(Challenge[7], 0x81);
	EXPECT_EQ(Camera->GetKeepAliveCount(), 1);
	const std::vector<FSimCapMessage> Received = Camera->GetReceivedMessages();
	ASSERT_EQ(Received.size(), 2u);
	EXPECT_EQ(Received[0].Bytes, KeepAlive);
	EXPECT_EQ(Received[1].Bytes, ChallengeRequest);
	// LE rather than LT, since both messages may be stamped with the same clock reading.
	EXPECT_LE(Received[0].ArrivedAt, Received[1].ArrivedAt);
}

TEST_F(SimulatedArriCamera, WritesAreSplitIntoChunksOfTheChosenSize)
{
	const FBytes Expected = Cat({IsoEvent, TintEvent});
	// Chunk size 0 and the full 36 bytes of both events each expect one write; 1 and 7 expect
	// several.
	for (const std::size_t ChunkBytes : {std::size_t{0}, std::size_t{1}, std::size_t{7}, Expected.size()})
	{
		SCOPED_TRACE(ChunkBytes);
		StartCamera("secret");
		auto Client = Connect();
		// The greeting is the only write so far; its count follows the write, so wait for it.
		ASSERT_TRUE(Camera->WaitFor([&] { return Camera->GetWriteCount() == 1; }, TestTimeout));
		// 5 ms between chunks spreads them out in time so the client sees them arrive separately.
		Camera->SetWriteSplit(FSimWriteSplit{ChunkBytes, std::chrono::milliseconds(5)});
		// Baseline, so only reads of the events below are counted.
		const int ReadsBefore = Client->GetReadCount();

		// The camera writes on the caller's thread, so read while another thread sends, as a source would.
		std::future<bool> Sent = std::async(std::launch::async, [&] { return Camera->SendVariableEvents(IsoAndTint, true); });
		FBytes Received;
		ASSERT_TRUE(Client->ReadExactly(Expected.size(), Received));
		EXPECT_EQ(Received, Expected);
		EXPECT_TRUE(Sent.get());
		// For 36 bytes in chunks of 7: (36 + 6) / 7 = 6 writes; chunks of 1 give 36; 0 means no
		// split, one write. The 1 added below is the greeting.
		const std::size_t Chunks = ChunkBytes == 0 ? 1 : (Expected.size() + ChunkBytes - 1) / ChunkBytes;
		EXPECT_EQ(Camera->GetWriteCount(), 1 + Chunks);
		if (Chunks > 1)
		{
			// Only two reads or more are required, as TCP may merge chunks that arrive close
			// together.
			EXPECT_GE(Client->GetReadCount() - ReadsBefore, 2);
		}
	}
}

TEST_F(SimulatedArriCamera, ClosedConnectionEndsAndTheNextClientStartsFresh)
{
	struct FCase
	{
		bool bAbort;
		int ExpectedError;
	};
	StartCamera("secret");
	int Connections = 0;
	// A plain close ends with no error; an abort resets the connection, which the client reports
	// as ECONNRESET.
	for (const FCase& Case : {FCase{false, 0}, FCase{true, ECONNRESET}})
	{
		SCOPED_TRACE(Case.bAbort ? "abort" : "close");
		auto Client = Connect();
		++Connections;
		EXPECT_EQ(LogIn(*Client, "secret"), LoginAccepted);
		// The camera, not the client, ends each connection.
		ASSERT_TRUE(Camera->CloseConnection(Case.bAbort));
		int Error = -1;
		EXPECT_TRUE(Client->WaitForEnd(Error));
		EXPECT_EQ(Error, Case.ExpectedError);
		EXPECT_FALSE(Camera->IsClientConnected());
	}
	// A third client after both: the connection count counts it, the login result starts over at
	// None, while accepted logins stay summed over all connections.
	auto Client = Connect();
	EXPECT_EQ(Camera->GetConnectionCount(), Connections + 1);
	EXPECT_EQ(Camera->GetLoginResult(), ESimLoginResult::None);
	EXPECT_EQ(Camera->GetAcceptedLoginCount(), Connections);
}

TEST_F(SimulatedArriCamera, LengthPastAnySaneBodyDropsTheConnection)
{
	StartCamera("secret");
	auto Client = Connect();
	// The leading four bytes, small values in every other message here, are 0x7FFFFFFF; the camera
	// drops the connection and counts one protocol error instead of waiting for the rest.
	ASSERT_TRUE(Client->Send({0x7F, 0xFF, 0xFF, 0xFF, 0x01, 0x01, 0x00, 0x80}));
	int Error = -1;
	EXPECT_TRUE(Client->WaitForEnd(Error));
	EXPECT_EQ(Camera->GetProtocolErrorCount(), 1);
}

TEST_F(SimulatedArriCamera, RefusingCameraRefusesConnections)
{
	// A default-configured camera that takes a port but refuses each connection on it.
	Camera = std::make_unique<FSimulatedArriCamera>();
	ASSERT_TRUE(Camera->StartRefusing());
	ASSERT_NE(Camera->GetPort(), 0);
	FLoopbackClient Client(Camera->GetPort());
	EXPECT_FALSE(Client.IsConnected());
	EXPECT_EQ(Client.GetConnectError(), ECONNREFUSED);
}

TEST_F(SimulatedArriCamera, FloodSendsIsoEventsCountingFromOneOnceSubscribed)
{
	StartCamera("secret");
	// The flood is started before any client connects, so the test can check it holds back until
	// the subscription.
	FSimFlood Flood(*Camera);
	Flood.Start();
	auto Client = Connect();
	EXPECT_EQ(LogIn(*Client, "secret"), LoginAccepted);
	// Logged in but not yet subscribed, the camera is still not ready for the flood.
	EXPECT_FALSE(Camera->IsReadyForFlood());

	// The first event after the subscription carries 1: nothing was flooded before it. More than two batches.
	ASSERT_TRUE(Client->Send(Subscribe));
	// More than two full batches, so the values run across batch boundaries.
	const std::uint32_t Count = 2 * static_cast<std::uint32_t>(Camera->GetFloodBatchSize()) + 100;
	for (std::uint32_t Value = 1; Value <= Count; ++Value)
	{
		FBytes Event;
		ASSERT_TRUE(Client->ReadCapMessage(Event));
		// The value fills the last four bytes high byte first, so 258 ends 00 00 01 02; ASSERT
		// stops at the first mismatch instead of reporting every later event.
		ASSERT_EQ(Event, Cat({{0x00, 0x00, 0x00, 0x0A, 0x01, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x53, 0x00, 0x05},
			{std::uint8_t(Value >> 24), std::uint8_t(Value >> 16), std::uint8_t(Value >> 8), std::uint8_t(Value)}}));
	}

	// Stopping the camera ends the write that waits for this client, which reads no more.
	Camera->Stop();
	Flood.Stop();
	ExpectFloodRecord(Flood, *Camera, Count);
	// Every event the flood offered was counted as sent by the camera.
	EXPECT_EQ(Camera->GetEventsSent(), Flood.GetOffered());
}
