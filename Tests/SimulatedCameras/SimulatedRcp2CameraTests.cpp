// The simulated RED RCP2 camera, driven by hand over a loopback WebSocket with JSON texts written out here.
#include "FloodChecks.h"
#include "SimulatedCameras/SimulatedRcp2Camera.h"
#include "WebSocketTestClient.h"

#include <gtest/gtest.h>

#include <future>

namespace
{
	/** The configuration request as the source writes it: tab-indented, CR LF between lines. */
	const std::string ConfigRequest = "{\r\n\t\"type\": \"rcp_config\",\r\n\t\"strings_decoded\": 1,\r\n\t\"json_minified\": 1,"
		"\r\n\t\"include_cacheable_flags\": 0,\r\n\t\"encoding_type\": \"html\"\r\n}";

	std::string GetRequest(const std::string& Id)
	{
		return "{\r\n\t\"type\": \"rcp_get\",\r\n\t\"id\": \"" + Id + "\"\r\n}";
	}

	// This is the minified form the camera sends for an integer value. For example, CurInt("ISO",
	// 800) gives {"type":"rcp_cur_int","id":"ISO","cur":{"val":800}}.
	std::string CurInt(const std::string& Id, long long Value)
	{
		return "{\"type\":\"rcp_cur_int\",\"id\":\"" + Id + "\",\"cur\":{\"val\":" + std::to_string(Value) + "}}";
	}

	// Text is inserted without escaping, so only plain text fits. The test with quotes writes its
	// expected text out by hand instead.
	std::string CurStr(const std::string& Id, const std::string& Text)
	{
		return "{\"type\":\"rcp_cur_str\",\"id\":\"" + Id + "\",\"display\":{\"str\":\"" + Text + "\"}}";
	}
}

class SimulatedRcp2Camera : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Port 0: runs of this suite in several build folders at once must not meet on one port.
		ASSERT_TRUE(Camera.Start("127.0.0.2", 0));
		// Because Start was given port 0, the port read back here must be the one actually bound,
		// and that is the port the clients connect to.
		ASSERT_NE(Camera.GetPort(), 0);
	}

	// Connecting is kept out of SetUp so a test can set values or a rate first, or try a wrong
	// path.
	void ConnectClient()
	{
		ASSERT_TRUE(Client.Connect("127.0.0.2", Camera.GetPort(), "/rcp"));
		ASSERT_TRUE(Camera.WaitFor([&] { return Camera.IsClientConnected(); }, WsTestTimeout));
	}

	// A function that returns a value cannot use ASSERT. On failure the EXPECT records the error
	// and the empty or partial text is returned, so the caller's comparison fails too.
	std::string Read()
	{
		std::string Text;
		EXPECT_TRUE(Client.ReadText(Text));
		return Text;
	}

	// Camera is declared before Client, so Client is destroyed first.
	FSimulatedRcp2Camera Camera;
	FWebSocketTestClient Client;
};

TEST_F(SimulatedRcp2Camera, AnswersConfigThenEachGetAndRecordsTheExactText)
{
	ConnectClient();
	ASSERT_TRUE(Client.SendText(ConfigRequest));
	// The configuration answer is just the type, whatever options were requested.
	EXPECT_EQ(Read(), "{\"type\":\"rcp_config\"}");

	const std::vector<std::string> Ids = FSimulatedRcp2Camera::RequestedIds();
	for (const std::string& Id : Ids)
	{
		ASSERT_TRUE(Client.SendText(GetRequest(Id)));
	}
	// Answers come back in request order. CAMERA_ID and TIMECODE are sent as strings; every other
	// id is sent as an integer.
	const std::vector<std::string> Expected = {CurInt("ISO", 800), CurInt("COLOR_TEMPERATURE", 5600),
		CurInt("FOCUS_DIST_NEAR", 1000), CurInt("FOCUS_DIST_FAR", 3000), CurInt("APERTURE", 56),
		CurInt("LENS_FOCAL_LENGTH", 50), CurInt("EXPOSURE_ANGLE", 180000), CurStr("CAMERA_ID", "A001"),
		CurStr("TIMECODE", "01:00:00:00"), CurInt("GENLOCK_STATE", 1), CurInt("TINT", 1000), CurInt("RECORD_STATE", 0)};
	for (const std::string& Answer : Expected)
	{
		EXPECT_EQ(Read(), Answer);
	}

	const std::vector<FSimRcp2Request> Requests = Camera.GetRequests();
	// The 13 entries are one configuration request plus twelve get requests.
	ASSERT_EQ(Requests.size(), 13u);
	EXPECT_EQ(Requests[0].Text, ConfigRequest);
	EXPECT_EQ(Requests[0].Type, "rcp_config");
	for (std::size_t Index = 0; Index < Ids.size(); ++Index)
	{
		EXPECT_EQ(Requests[Index + 1].Text, GetRequest(Ids[Index]));
	}
	// Only get requests add to this list, so it matches Ids exactly.
	EXPECT_EQ(Camera.GetRequestedIds(), Ids);
	EXPECT_EQ(Camera.GetConfigRequestCount(), 1);
	// This waits for 12, not 13, because the configuration answer is not counted as a value
	// message.
	EXPECT_TRUE(Camera.WaitFor([&] { return Camera.GetValueMessagesSent() == 12u; }, WsTestTimeout));
}

TEST_F(SimulatedRcp2Camera, SetValuesAreAnsweredUnderTheUpperCaseId)
{
	// The id is set in lower case, but it is stored and answered under the upper-case form, as the
	// ISO reply shows.
	Camera.SetIntValue("iso", 3200);
	Camera.SetTextValue("camera_id", "B002 \"night\"");
	// A string id sent as an integer (and the reverse) goes out in the kind it was last set as.
	Camera.SetIntValue("TIMECODE", 16909060);
	ConnectClient();

	for (const char* Id : {"iso", "Camera_Id", "TIMECODE"})
	{
		ASSERT_TRUE(Client.SendText(GetRequest(Id)));
	}
	EXPECT_EQ(Read(), CurInt("ISO", 3200));
	// The quotes in the text set above must come out escaped as \" inside the JSON string.
	EXPECT_EQ(Read(), "{\"type\":\"rcp_cur_str\",\"id\":\"CAMERA_ID\",\"display\":{\"str\":\"B002 \\\"night\\\"\"}}");
	EXPECT_EQ(Read(), CurInt("TIMECODE", 16909060));
}

TEST_F(SimulatedRcp2Camera, MalformedAndUnknownRequestsAreRecordedButNotAnswered)
{
	ConnectClient();
	// The six ignored texts are: not JSON, an array instead of an object, an unclosed object, an
	// object with no type, an unknown type, and an unknown id.
	const std::vector<std::string> Ignored = {"not json", "[\"rcp_get\"]", "{\"type\":\"rcp_get\"", "{\"id\":\"ISO\"}",
		"{\"type\":\"rcp_subscribe\",\"id\":\"ISO\"}", GetRequest("NO_SUCH_ID")};
	for (const std::string& Text : Ignored)
	{
		ASSERT_TRUE(Client.SendText(Text));
	}
	ASSERT_TRUE(Client.SendText(GetRequest("TINT")));

	// The first answer to arrive is the last request's: none of the others was answered.
	EXPECT_EQ(Read(), CurInt("TINT", 1000));
	const std::vector<FSimRcp2Request> Requests = Camera.GetRequests();
	ASSERT_EQ(Requests.size(), Ignored.size() + 1);
	// A text counts as parsed whenever it is a complete JSON object, even with no type, an unknown
	// type or an unknown id. Only the first three texts fail.
	const bool ExpectedParsed[] = {false, false, false, true, true, true};
	for (std::size_t Index = 0; Index < Ignored.size(); ++Index)
	{
		SCOPED_TRACE(Ignored[Index]);
		EXPECT_EQ(Requests[Index].Text, Ignored[Index]);
		EXPECT_EQ(Requests[Index].bParsed, ExpectedParsed[Index]);
	}
	EXPECT_EQ(Requests[4].Type, "rcp_subscribe");
	// The unknown id is listed because it came in a get request. The subscribe request's id is not
	// listed.
	EXPECT_EQ(Camera.GetRequestedIds(), (std::vector<std::string>{"NO_SUCH_ID", "TINT"}));
}

TEST_F(SimulatedRcp2Camera, SendsValueMessagesAtTheChosenRateInTurn)
{
	Camera.SetIntValue("ISO", 1600);
	// The rate is set before the client connects. Messages then arrive unasked, alternating ISO
	// and TIMECODE.
	Camera.SetUpdateRate(200.0, {"ISO", "TIMECODE"});
	ConnectClient();
	for (int Round = 0; Round < 3; ++Round)
	{
		SCOPED_TRACE(Round);
		EXPECT_EQ(Read(), CurInt("ISO", 1600));
		EXPECT_EQ(Read(), CurStr("TIMECODE", "01:00:00:00"));
	}
	// The check is >= because the timer keeps sending after the six messages read above.
	EXPECT_TRUE(Camera.WaitFor([&] { return Camera.GetValueMessagesSent() >= 6u; }, WsTestTimeout));
}

TEST_F(SimulatedRcp2Camera, RawTextFromAnyThreadArrivesAsItIs)
{
	ConnectClient();
	const std::string Broken = "{\"type\":\"rcp_cur_int\",\"id\":";
	// The camera sends this incomplete JSON exactly as given, without checking it.
	std::future<bool> Sent = std::async(std::launch::async, [&] { return Camera.SendText(Broken); });
	EXPECT_EQ(Read(), Broken);
	EXPECT_TRUE(Sent.get());
	EXPECT_TRUE(Camera.WaitFor([&] { return Camera.GetMessagesSent() == 1u; }, WsTestTimeout));
	// Raw text counts as a message but not as a value message.
	EXPECT_EQ(Camera.GetValueMessagesSent(), 0u);
}

TEST_F(SimulatedRcp2Camera, RefusesAnUpgradeAtAnotherPathWith404)
{
	EXPECT_FALSE(Client.Connect("127.0.0.2", Camera.GetPort(), "/rcp2"));
	// A refused upgrade makes Connect return false, and the client keeps the HTTP status of the
	// response.
	EXPECT_EQ(Client.GetUpgradeStatus(), 404u);
	EXPECT_TRUE(Camera.WaitFor([&] { return Camera.GetRefusedCount() == 1; }, WsTestTimeout));
	EXPECT_EQ(Camera.GetLastRequestTarget(), "/rcp2");
	// A refused upgrade is counted separately and is never counted as a connection.
	EXPECT_EQ(Camera.GetConnectionCount(), 0);

	// The refusal does not stop the camera from serving the right path afterwards.
	FWebSocketTestClient Second;
	ASSERT_TRUE(Second.Connect("127.0.0.2", Camera.GetPort(), "/rcp"));
	EXPECT_EQ(Second.GetUpgradeStatus(), 101u);
	EXPECT_TRUE(Camera.WaitFor([&] { return Camera.GetConnectionCount() == 1; }, WsTestTimeout));
}

TEST_F(SimulatedRcp2Camera, ServerCloseWithCodeAndAbruptDropEndTheConnection)
{
	namespace websocket = boost::beast::websocket;
	ConnectClient();
	// The close handshake needs the client to read and answer, as a source would, while the camera waits.
	std::future<bool> Closed = std::async(std::launch::async, [&] { return Camera.CloseConnection(1001, "going away"); });
	// The close frame ends the reading with websocket::error::closed, and its code is kept in the
	// client's stream.
	EXPECT_EQ(Client.ReadUntilEnd(), websocket::error::closed);
	EXPECT_EQ(Client.GetServerCloseCode(), 1001);
	EXPECT_TRUE(Closed.get());
	EXPECT_EQ(Camera.GetDisconnectCount(), 1);

	FWebSocketTestClient Second;
	ASSERT_TRUE(Second.Connect("127.0.0.2", Camera.GetPort(), "/rcp"));
	// Both conditions are needed: the second connection must be counted and still live, so the
	// drop below hits it.
	ASSERT_TRUE(Camera.WaitFor([&] { return Camera.GetConnectionCount() == 2 && Camera.IsClientConnected(); }, WsTestTimeout));
	ASSERT_TRUE(Camera.DropConnection());
	const FWebSocketTestClient::FErrorCode Ended = Second.ReadUntilEnd();
	EXPECT_TRUE(Ended) << "the drop must end the stream";
	EXPECT_NE(Ended, websocket::error::closed) << "a drop sends no close frame";
	// Ruling out timed_out shows the stream ended because of the drop, not because RunUntilDone
	// gave up after WsTestTimeout.
	EXPECT_NE(Ended, boost::asio::error::timed_out);
	EXPECT_EQ(Camera.GetDisconnectCount(), 2);
	// With no client left, sending fails.
	EXPECT_FALSE(Camera.SendText("{}"));
}

TEST_F(SimulatedRcp2Camera, RecordsTheClientsCloseCode)
{
	ConnectClient();
	// The value is -1 until the client has sent a close frame.
	EXPECT_EQ(Camera.GetLastClientCloseCode(), -1);
	ASSERT_TRUE(Client.Close(1000));
	// The camera records the close on its own side, so the test waits for the disconnect before
	// reading the code.
	EXPECT_TRUE(Camera.WaitFor([&] { return Camera.GetDisconnectCount() == 1; }, WsTestTimeout));
	EXPECT_EQ(Camera.GetLastClientCloseCode(), 1000);
	EXPECT_FALSE(Camera.IsClientConnected());
}

TEST(SimulatedRcp2CameraValues, CameraValuesAreWrittenInRcp2Units)
{
	FSimCameraValues Values;
	Values.FocusNear = 1234.4;
	Values.FocusFar = 3234.6;
	Values.FocalLength = 35.0;
	Values.Iris = 2.8;
	Values.Iso = 1280;
	Values.WhiteBalance = 4300;
	Values.Tint = -1.5;
	Values.ShutterAngle = 172.8;
	Values.bRecording = true;
	Values.Timecode = FSimTimecode{1, 2, 3, 4};

	FSimulatedRcp2Camera Camera;
	// CAMERA_ID is set directly and still reads C003 after ApplyCameraValues.
	Camera.SetTextValue("CAMERA_ID", "C003");
	// Values are converted into RCP2 units. Focus distances round to the nearest integer (1234.4 →
	// 1234, 3234.6 → 3235). Iris is ×10 (2.8 → 28), and shutter angle and tint are ×1000 (172.8 →
	// 172800, -1.5 → -1500). The recording flag becomes 1 and the timecode becomes "01:02:03:04".
	// GENLOCK_STATE keeps its default of 1.
	Camera.ApplyCameraValues(Values);
	// A false first field marks an integer value; the string entries below pass true with their
	// text.
	const auto Integer = [](std::int64_t Value) { return FSimRcp2Value{false, Value, {}}; };
	const std::pair<const char*, FSimRcp2Value> Expected[] = {
		{"ISO", Integer(1280)},
		{"COLOR_TEMPERATURE", Integer(4300)},
		{"FOCUS_DIST_NEAR", Integer(1234)},
		{"FOCUS_DIST_FAR", Integer(3235)},
		{"APERTURE", Integer(28)},
		{"LENS_FOCAL_LENGTH", Integer(35)},
		{"EXPOSURE_ANGLE", Integer(172800)},
		{"TINT", Integer(-1500)},
		{"RECORD_STATE", Integer(1)},
		{"GENLOCK_STATE", Integer(1)},
		{"TIMECODE", FSimRcp2Value{true, 0, "01:02:03:04"}},
		{"CAMERA_ID", FSimRcp2Value{true, 0, "C003"}},
	};
	for (const auto& [Id, Value] : Expected)
	{
		SCOPED_TRACE(Id);
		// The optional must hold a value before it is dereferenced on the next line.
		ASSERT_TRUE(Camera.GetValue(Id).has_value());
		EXPECT_EQ(*Camera.GetValue(Id), Value);
	}
}

TEST_F(SimulatedRcp2Camera, FloodSendsIsoValuesCountingFromOneAfterTheFirstGet)
{
	FSimFlood Flood(Camera);
	Flood.Start();
	ConnectClient();
	ASSERT_TRUE(Client.SendText(ConfigRequest));
	EXPECT_EQ(Read(), "{\"type\":\"rcp_config\"}");
	// Answering the configuration request alone does not make the camera ready for the flood; a
	// get must be answered first.
	EXPECT_FALSE(Camera.IsReadyForFlood());
	ASSERT_TRUE(Client.SendText(GetRequest("TINT")));
	EXPECT_EQ(Read(), CurInt("TINT", 1000));

	const std::size_t Count = 2 * Camera.GetFloodBatchSize() + 100;
	for (std::size_t Value = 1; Value <= Count; ++Value)
	{
		const std::string Text = Read();
		ASSERT_EQ(Text, CurInt("ISO", static_cast<long long>(Value)));
	}

	Camera.Stop();
	Flood.Stop();
	ExpectFloodRecord(Flood, Camera, Count);
	// The one value message beyond the flood is the TINT answer. The configuration answer is not a
	// value message.
	EXPECT_EQ(Camera.GetValueMessagesSent(), Flood.GetOffered() + 1);
}
