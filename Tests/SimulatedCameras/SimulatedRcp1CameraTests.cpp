// The simulated RED RCP1 camera, driven by hand over loopback with 128-byte request frames built here.
#include "FloodChecks.h"
#include "LoopbackClient.h"
#include "SimulatedCameras/SimulatedRcp1Camera.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace
{
	/** "#$EXT:<Kind>:<Id>:0\n", then zero bytes up to 128. */
	FBytes RequestFrame(char Kind, const std::string& Id)
	{
		// Kind is one char appended with std::string's operator+. For example, RequestFrame('G',
		// "ISO") builds the 14-byte text "#$EXT:G:ISO:0\n", and resize then adds 114 zero bytes.
		// Text longer than 128 bytes would be cut short by resize.
		const std::string Text = std::string("#$EXT:") + Kind + ":" + Id + ":0\n";
		FBytes Frame(Text.begin(), Text.end());
		// Every frame is exactly 128 bytes. The first test relies on this when it slices the sent
		// buffer at multiples of 128 to check each recorded frame.
		Frame.resize(128, 0x00);
		return Frame;
	}
}

// Each test starts with the camera running and one loopback client already connected and seen by
// the camera.
class SimulatedRcp1Camera : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(Camera.Start());
		Client = std::make_unique<FLoopbackClient>(Camera.GetPort());
		ASSERT_TRUE(Client->IsConnected());
		// The client's socket being connected does not mean the camera has registered it. This
		// wait makes every test body start only after the camera reports the client.
		ASSERT_TRUE(Camera.WaitFor([&] { return Camera.IsClientConnected(); }, TestTimeout));
	}

	// Camera is declared before Client, so Client is destroyed first and closes its connection
	// while the camera still exists.
	FSimulatedRcp1Camera Camera;
	std::unique_ptr<FLoopbackClient> Client;
};

TEST_F(SimulatedRcp1Camera, AnswersEachGetRequestAndRecordsEveryFrame)
{
	// The list has ten ids, which is why the checks below use Index % 10 and expect ten replies.
	const std::vector<std::string> Ids = FSimulatedRcp1Camera::RequestedIds();
	// These are the camera's default answers, in the same order as RequestedIds.
	const std::vector<std::string> Expected = {"#$EXT:G:ISO:800\n", "#$EXT:G:COLTMP:5600\n", "#$EXT:G:FOCUSF:1000\n",
		"#$EXT:G:FOCUSN:3000\n", "#$EXT:G:SHANGLE:180000\n", "#$EXT:G:GENLOC:1\n", "#$EXT:G:TINT:1000\n",
		"#$EXT:G:RECORD:0\n", "#$EXT:G:APRTR:56\n", "#$EXT:G:FLENGTH:5000\n"};
	FBytes Sent;
	// All ten "I" frames, then all ten "G" frames, go into one buffer of 20 × 128 = 2560 bytes,
	// sent in a single Send.
	for (const char Kind : {'I', 'G'})
	{
		for (const std::string& Id : Ids)
		{
			const FBytes Frame = RequestFrame(Kind, Id);
			Sent.insert(Sent.end(), Frame.begin(), Frame.end());
		}
	}
	ASSERT_TRUE(Client->Send(Sent));

	// The "I" frames came first, so the first line proves they were not answered.
	for (const std::string& Line : Expected)
	{
		std::string Received;
		ASSERT_TRUE(Client->ReadLine(Received));
		EXPECT_EQ(Received, Line);
	}
	// The camera records one entry per frame received, including the "I" frames it did not answer.
	const std::vector<FSimRcp1Request> Requests = Camera.GetRequests();
	ASSERT_EQ(Requests.size(), 20u);
	for (std::size_t Index = 0; Index < Requests.size(); ++Index)
	{
		SCOPED_TRACE(Index);
		EXPECT_TRUE(Requests[Index].bWellFormed);
		// Entries 0 to 9 are the "I" frames and entries 10 to 19 are the "G" frames, in the order
		// they were sent.
		EXPECT_EQ(Requests[Index].Kind, Index < 10 ? 'I' : 'G');
		EXPECT_EQ(Requests[Index].ParamId, Ids[Index % 10]);
		// Each entry keeps its exact 128 bytes, padding included. For example, entry 3 must equal
		// bytes 384 to 511 of Sent.
		EXPECT_EQ(Requests[Index].Frame, FBytes(Sent.begin() + 128 * Index, Sent.begin() + 128 * (Index + 1)));
	}
	// The count follows the write, so the last line can arrive just before it.
	EXPECT_TRUE(Camera.WaitFor([&] { return Camera.GetRepliesSent() == 10u; }, TestTimeout));
}

TEST_F(SimulatedRcp1Camera, SetValuesAndInfoRepliesAreUsed)
{
	Camera.SetValue("iso", "1600");
	// The first test shows that "I" requests get no reply by default. With this switch on, the
	// reply keeps the "I" kind and uses the value set above.
	Camera.SetReplyToInfoRequests(true);
	ASSERT_TRUE(Client->Send(RequestFrame('I', "ISO")));
	std::string Line;
	ASSERT_TRUE(Client->ReadLine(Line));
	EXPECT_EQ(Line, "#$EXT:I:ISO:1600\n");
}

TEST_F(SimulatedRcp1Camera, FrameSplitIntoChunksIsOneRequest)
{
	// Two frames make 256 bytes. Sent 50 bytes at a time, the first frame ends inside the third
	// piece and the second frame spans the rest.
	FBytes Frames = RequestFrame('G', "TINT");
	const FBytes Second = RequestFrame('G', "GENLOC");
	Frames.insert(Frames.end(), Second.begin(), Second.end());
	ASSERT_TRUE(Client->SendInChunks(Frames, 50));

	std::string Line;
	ASSERT_TRUE(Client->ReadLine(Line));
	EXPECT_EQ(Line, "#$EXT:G:TINT:1000\n");
	ASSERT_TRUE(Client->ReadLine(Line));
	EXPECT_EQ(Line, "#$EXT:G:GENLOC:1\n");
	// A count of two shows the camera rebuilt each 128-byte frame from the pieces and did not make
	// one request per piece.
	EXPECT_EQ(Camera.GetRequestCount(), 2u);
}

TEST_F(SimulatedRcp1Camera, MalformedFrameIsRecordedButNotAnswered)
{
	FBytes Bad = RequestFrame('G', "ISO");
	// The request text is only 14 bytes, so byte 100 lies in the zero padding. A non-zero byte
	// there makes the whole frame malformed.
	Bad[100] = 'x'; // text after the padding began
	ASSERT_TRUE(Client->Send(Bad));
	ASSERT_TRUE(Client->Send(RequestFrame('G', "RECORD")));

	std::string Line;
	ASSERT_TRUE(Client->ReadLine(Line));
	// The first line to arrive answers RECORD, which proves the malformed ISO frame got no reply.
	EXPECT_EQ(Line, "#$EXT:G:RECORD:0\n");
	const std::vector<FSimRcp1Request> Requests = Camera.GetRequests();
	ASSERT_EQ(Requests.size(), 2u);
	EXPECT_FALSE(Requests[0].bWellFormed);
	EXPECT_TRUE(Requests[1].bWellFormed);
}

TEST_F(SimulatedRcp1Camera, RepliesSplitIntoChunksArriveWhole)
{
	// The reply is 24 bytes long, which sets the expected write counts below.
	const std::string Reply = "#$EXT:G:POSTTC:16909060\n";
	for (const std::size_t ChunkBytes : {std::size_t{1}, std::size_t{5}})
	{
		SCOPED_TRACE(ChunkBytes);
		Camera.SetWriteSplit(FSimWriteSplit{ChunkBytes, std::chrono::milliseconds(2)});
		const std::uint64_t WritesBefore = Camera.GetWriteCount();
		const int ReadsBefore = Client->GetReadCount();
		// The camera writes on the caller's thread, so read while another thread sends, as a source would.
		std::future<bool> Sent = std::async(std::launch::async, [&] { return Camera.SendReply(Reply); });
		std::string Line;
		ASSERT_TRUE(Client->ReadLine(Line));
		EXPECT_EQ(Line, Reply);
		EXPECT_TRUE(Sent.get());
		// The expected count is the ceiling of 24 / ChunkBytes. One-byte chunks give 24 writes;
		// five-byte chunks give (24 + 4) / 5 = 5 writes.
		EXPECT_EQ(Camera.GetWriteCount() - WritesBefore, (Reply.size() + ChunkBytes - 1) / ChunkBytes);
		// At least two reads shows the line reached the client in pieces and ReadLine joined them.
		EXPECT_GE(Client->GetReadCount() - ReadsBefore, 2);
	}
}

TEST_F(SimulatedRcp1Camera, UpdatesAtTheChosenRate)
{
	Camera.SetValue("ISO", "3200");
	// No request is needed here. Once the rate is set, the camera sends the listed ids unasked,
	// alternating ISO then FLENGTH.
	Camera.SetUpdateRate(200.0, {"ISO", "FLENGTH"});
	for (int Update = 0; Update < 3; ++Update)
	{
		SCOPED_TRACE(Update);
		std::string Line;
		ASSERT_TRUE(Client->ReadLine(Line));
		EXPECT_EQ(Line, "#$EXT:G:ISO:3200\n");
		ASSERT_TRUE(Client->ReadLine(Line));
		EXPECT_EQ(Line, "#$EXT:G:FLENGTH:5000\n");
	}
}

TEST_F(SimulatedRcp1Camera, FloodSendsIsoRepliesCountingFromOneAfterTheFirstGetRequest)
{
	// The flood starts before any request, but the test expects no flood lines until the first "G"
	// request has been answered.
	FSimFlood Flood(Camera);
	Flood.Start();
	// An "I" request is not enough; the answer to the "G" request comes before the flood.
	ASSERT_TRUE(Client->Send(RequestFrame('I', "ISO")));
	// Waiting until the "I" frame is recorded makes the readiness check meaningful. Otherwise it
	// could be false only because the frame was not read yet.
	ASSERT_TRUE(Camera.WaitFor([&] { return Camera.GetRequestCount() == 1; }, TestTimeout));
	EXPECT_FALSE(Camera.IsReadyForFlood());
	ASSERT_TRUE(Client->Send(RequestFrame('G', "COLTMP")));
	std::string Line;
	ASSERT_TRUE(Client->ReadLine(Line));
	EXPECT_EQ(Line, "#$EXT:G:COLTMP:5600\n");

	// Reading more than two full batches makes the sequence cross batch boundaries. Values must
	// run from 1 upward with no gap or repeat.
	const std::size_t Count = 2 * Camera.GetFloodBatchSize() + 100;
	for (std::size_t Value = 1; Value <= Count; ++Value)
	{
		ASSERT_TRUE(Client->ReadLine(Line));
		ASSERT_EQ(Line, "#$EXT:G:ISO:" + std::to_string(Value) + "\n");
	}

	Camera.Stop();
	Flood.Stop();
	ExpectFloodRecord(Flood, Camera, Count);
	// The extra reply counted beyond the flood is the answer to the COLTMP request.
	EXPECT_EQ(Camera.GetRepliesSent(), Flood.GetOffered() + 1);
}
