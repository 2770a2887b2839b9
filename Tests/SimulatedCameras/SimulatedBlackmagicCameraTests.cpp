// The simulated Blackmagic camera, driven by hand over a loopback WebSocket with JSON texts written out here.
#include "FloodChecks.h"
#include "SimulatedCameras/SimulatedBlackmagicCamera.h"
#include "WebSocketTestClient.h"

#include <gtest/gtest.h>

#include <future>

namespace
{
	// Only this exact target upgrades; RefusesOtherPathsWith404 shows near misses get a 404.
	const std::string EventPath = "/control/api/v1/event/websocket";

	/** A subscribe request as the source writes it: tab-indented, CR LF between lines, no line end at the end. */
	std::string SubscribeRequest(const std::vector<std::string>& Properties)
	{
		// With one property "/video/iso" the text ends
		// ...[\r\n\t\t\t"/video/iso"\r\n\t\t]\r\n\t}\r\n}; commas go between items only, never
		// after the last.
		std::string Text = "{\r\n\t\"type\": \"request\",\r\n\t\"data\":\r\n\t{\r\n\t\t\"action\": \"subscribe\",\r\n\t\t\"properties\": [";
		for (std::size_t Index = 0; Index < Properties.size(); ++Index)
		{
			Text += "\r\n\t\t\t\"" + Properties[Index] + "\"" + (Index + 1 < Properties.size() ? "," : "");
		}
		return Text + "\r\n\t\t]\r\n\t}\r\n}";
	}

	// Compact JSON with no whitespace; ValuesMembers goes in as written, so callers supply its
	// quoting and commas.
	std::string Response(const std::string& ValuesMembers)
	{
		return "{\"type\":\"response\",\"data\":{\"action\":\"subscribe\",\"success\":true,\"values\":{" + ValuesMembers + "}}}";
	}

	// Value is raw JSON placed unquoted, an object in every use here.
	std::string Event(const std::string& Property, const std::string& Value)
	{
		return "{\"type\":\"event\",\"data\":{\"action\":\"propertyValueChanged\",\"property\":\"" + Property
			+ "\",\"value\":" + Value + "}}";
	}
}

class SimulatedBlackmagicCamera : public ::testing::Test
{
protected:
	// Port 0 lets the system pick one; waiting until the camera registers the client keeps tests
	// from racing its accept.
	void SetUp() override
	{
		ASSERT_TRUE(Camera.Start("127.0.0.3", 0));
		ASSERT_TRUE(Client.Connect("127.0.0.3", Camera.GetPort(), EventPath));
		ASSERT_TRUE(Camera.WaitFor([&] { return Camera.IsClientConnected(); }, WsTestTimeout));
	}

	// On failure the test records it and gets an empty string, so the comparison that follows
	// fails instead of using stale text.
	std::string Read()
	{
		std::string Text;
		EXPECT_TRUE(Client.ReadText(Text));
		return Text;
	}

	// Declared before Client, so the client is destroyed first, as members go in reverse order.
	FSimulatedBlackmagicCamera Camera;
	FWebSocketTestClient Client;
};

TEST_F(SimulatedBlackmagicCamera, AnswersTheSubscribeRequestWithTheNineValues)
{
	// Asks for every path, in PropertyPaths order; the answer lists each with the camera's
	// starting value.
	const std::string Request = SubscribeRequest(FSimulatedBlackmagicCamera::PropertyPaths());
	ASSERT_TRUE(Client.SendText(Request));
	// The timecode 16777216 is 0x01000000, which read as BCD is 01:00:00:00.
	EXPECT_EQ(Read(), Response(
		"\"/lens/focus\":{\"normalised\":0.5},"
		"\"/lens/iris\":{\"apertureNumber\":3,\"apertureStop\":2.8,\"continuousApertureAutoExposure\":false},"
		"\"/lens/zoom\":{\"focalLength\":50,\"normalised\":0.25},"
		"\"/transports/0/record\":{\"recording\":false},"
		"\"/transports/0/timecode\":{\"timecode\":16777216},"
		"\"/video/iso\":{\"iso\":800},"
		"\"/video/shutter\":{\"shutterAngle\":180,\"continuousShutterAutoExposure\":false},"
		"\"/video/whiteBalance\":{\"whiteBalance\":5600},"
		"\"/video/whiteBalanceTint\":{\"whiteBalanceTint\":0}"));

	// The camera records each text exactly as received.
	const std::vector<FSimBlackmagicRequest> Requests = Camera.GetRequests();
	ASSERT_EQ(Requests.size(), 1u);
	EXPECT_EQ(Requests[0].Text, Request);
	EXPECT_TRUE(Requests[0].bSubscribe);
	EXPECT_TRUE(Camera.IsSubscribed());
	EXPECT_EQ(Camera.GetSubscribedProperties(), FSimulatedBlackmagicCamera::PropertyPaths());
}

TEST_F(SimulatedBlackmagicCamera, AnswerFollowsTheRequestedOrderAndLeavesOutUnknownPaths)
{
	// "/video/fps" is no known path and "/LENS/FOCUS" differs only in case, so both are left out;
	// the answer keeps iso before focus as requested.
	ASSERT_TRUE(Client.SendText(SubscribeRequest({"/video/iso", "/video/fps", "/LENS/FOCUS", "/lens/focus"})));
	EXPECT_EQ(Read(), Response("\"/video/iso\":{\"iso\":800},\"/lens/focus\":{\"normalised\":0.5}"));
}

TEST_F(SimulatedBlackmagicCamera, OtherMessagesAreRecordedButNotAnswered)
{
	// Non-JSON, a JSON array, an event, another action and a subscribe without properties; none is
	// answered.
	const std::vector<std::string> Ignored = {"not json", "[]", "{\"type\":\"event\"}",
		"{\"type\":\"request\",\"data\":{\"action\":\"unsubscribe\",\"properties\":[\"/video/iso\"]}}",
		"{\"type\":\"request\",\"data\":{\"action\":\"subscribe\"}}"};
	for (const std::string& Text : Ignored)
	{
		ASSERT_TRUE(Client.SendText(Text));
	}
	ASSERT_TRUE(Client.SendText(SubscribeRequest({"/video/iso"})));

	// The first answer to arrive is the subscribe's: none of the others was answered.
	EXPECT_EQ(Read(), Response("\"/video/iso\":{\"iso\":800}"));
	// Every text is recorded in arrival order, answered or not, with bSubscribe telling which
	// counted as a subscribe.
	const std::vector<FSimBlackmagicRequest> Requests = Camera.GetRequests();
	ASSERT_EQ(Requests.size(), Ignored.size() + 1);
	for (std::size_t Index = 0; Index < Ignored.size(); ++Index)
	{
		EXPECT_EQ(Requests[Index].Text, Ignored[Index]);
		EXPECT_FALSE(Requests[Index].bSubscribe) << Ignored[Index];
	}
	EXPECT_EQ(Camera.GetSubscribeCount(), 1);
}

TEST_F(SimulatedBlackmagicCamera, EventsAtTheRateGoOnlyToSubscribedProperties)
{
	// Zoom is set before the rate, so the answer and every event carry 35 and 0.1.
	Camera.SetZoom(35, 0.1);
	// The rate names iso and zoom, but only zoom will be subscribed.
	Camera.SetEventRate(200.0, {"/video/iso", "/lens/zoom"});
	ASSERT_TRUE(Client.SendText(SubscribeRequest({"/lens/zoom"})));
	// Before the subscribe nothing was sent, so the answer comes first; then only zoom events, as iso is not
	// subscribed.
	EXPECT_EQ(Read(), Response("\"/lens/zoom\":{\"focalLength\":35,\"normalised\":0.1}"));
	for (int Index = 0; Index < 3; ++Index)
	{
		EXPECT_EQ(Read(), Event("/lens/zoom", "{\"focalLength\":35,\"normalised\":0.1}"));
	}
	// The three events read are also counted on the camera's side.
	EXPECT_TRUE(Camera.WaitFor([&] { return Camera.GetEventsSent() >= 3u; }, WsTestTimeout));
}

TEST_F(SimulatedBlackmagicCamera, SettersWriteTheValueObjectsAsTheCameraSendsThem)
{
	struct FCase
	{
		// Set runs the setter; Property and Value are the path and value text expected afterwards.
		std::function<void()> Set;
		std::string Property;
		std::string Value;
	};
	const FCase Cases[] = {
		{[&] { Camera.SetFocus(0.25); }, "/lens/focus", "{\"normalised\":0.25}"},
		{[&] { Camera.SetZoom(24.5, 0); }, "/lens/zoom", "{\"focalLength\":24.5,\"normalised\":0}"},
		{[&] { Camera.SetIris(5.5, 5.6, true); }, "/lens/iris", "{\"apertureNumber\":5.5,\"apertureStop\":5.6,\"continuousApertureAutoExposure\":true}"},
		{[&] { Camera.SetRecording(true); }, "/transports/0/record", "{\"recording\":true}"},
		{[&] { Camera.SetTimecode(0x01020304); }, "/transports/0/timecode", "{\"timecode\":16909060}"},
		{[&] { Camera.SetIso(1600); }, "/video/iso", "{\"iso\":1600}"},
		{[&] { Camera.SetShutterAngle(172.8); }, "/video/shutter", "{\"shutterAngle\":172.8,\"continuousShutterAutoExposure\":false}"},
		{[&] { Camera.SetShutterSpeed(50, true); }, "/video/shutter", "{\"shutterSpeed\":50,\"continuousShutterAutoExposure\":true}"},
		{[&] { Camera.SetWhiteBalance(3200); }, "/video/whiteBalance", "{\"whiteBalance\":3200}"},
		{[&] { Camera.SetWhiteBalanceTint(-10); }, "/video/whiteBalanceTint", "{\"whiteBalanceTint\":-10}"},
		{[&] { Camera.SetPropertyValue("/lens/zoom", "{\"focalLength\":35}"); }, "/lens/zoom", "{\"focalLength\":35}"},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Value);
		// Cases run against one camera in order, so a later case overwrites the same path, as the
		// two shutter cases do.
		Case.Set();
		EXPECT_EQ(Camera.GetPropertyValue(Case.Property), Case.Value);
		// Change events go out on demand whether or not the client subscribed.
		ASSERT_TRUE(Camera.SendPropertyChange(Case.Property));
		EXPECT_EQ(Read(), Event(Case.Property, Case.Value));
	}
	// An unknown path sends nothing and reports false.
	EXPECT_FALSE(Camera.SendPropertyChange("/video/fps"));
}

TEST_F(SimulatedBlackmagicCamera, RawTextFromAnyThreadArrivesAsItIs)
{
	const std::string Broken = "{\"type\":\"response\",\"data\":{\"action\":\"subscribe\",\"success\":false}}";
	// Sent from another thread while this one reads; raw text is not an event, so the event count
	// stays at 0.
	std::future<bool> Sent = std::async(std::launch::async, [&] { return Camera.SendText(Broken); });
	EXPECT_EQ(Read(), Broken);
	EXPECT_TRUE(Sent.get());
	EXPECT_EQ(Camera.GetEventsSent(), 0u);
}

TEST_F(SimulatedBlackmagicCamera, RefusesOtherPathsWith404)
{
	// The camera serves one client at a time, so the fixture's client leaves first.
	ASSERT_TRUE(Client.Close(1000));
	// Waits until the camera has handled the close before checking its code, 1000 being a normal
	// closure.
	ASSERT_TRUE(Camera.WaitFor([&] { return Camera.GetDisconnectCount() == 1; }, WsTestTimeout));
	EXPECT_EQ(Camera.GetLastClientCloseCode(), 1000);

	// A shorter prefix, a trailing slash and the root are each refused.
	for (const std::string& Target : {std::string("/control/api/v1/event"), EventPath + "/", std::string("/")})
	{
		SCOPED_TRACE(Target);
		FWebSocketTestClient Refused;
		EXPECT_FALSE(Refused.Connect("127.0.0.3", Camera.GetPort(), Target));
		EXPECT_EQ(Refused.GetUpgradeStatus(), 404u);
	}
	EXPECT_TRUE(Camera.WaitFor([&] { return Camera.GetRefusedCount() == 3; }, WsTestTimeout));
	// Only the fixture's connection counts; refused upgrades are counted apart.
	EXPECT_EQ(Camera.GetConnectionCount(), 1);
}

TEST(SimulatedBlackmagicCameraValues, CameraValuesAreWrittenInTheCamerasUnits)
{
	FSimCameraValues Values;
	Values.FocusNear = 4000.0;
	Values.FocusFar = 6300.0;
	Values.FocalLength = 47.0;
	Values.Iris = 4.0;
	Values.Iso = 3200;
	Values.WhiteBalance = 4300;
	// Values are mapped, not copied: this tint is expected as -15, and the timecode 01:02:03:04 as
	// 16909060, which is 0x01020304.
	Values.Tint = -1.46;
	Values.ShutterAngle = 90.0;
	Values.bRecording = true;
	Values.Timecode = FSimTimecode{1, 2, 3, 4};

	FSimulatedBlackmagicCamera Camera;
	Camera.ApplyCameraValues(Values);
	const std::pair<const char*, const char*> Expected[] = {
		{"/lens/focus", "{\"normalised\":0.5}"},
		{"/lens/zoom", "{\"focalLength\":47,\"normalised\":0.5}"},
		{"/lens/iris", "{\"apertureNumber\":4,\"apertureStop\":4,\"continuousApertureAutoExposure\":false}"},
		{"/transports/0/record", "{\"recording\":true}"},
		{"/transports/0/timecode", "{\"timecode\":16909060}"},
		{"/video/iso", "{\"iso\":3200}"},
		{"/video/shutter", "{\"shutterAngle\":90,\"continuousShutterAutoExposure\":false}"},
		{"/video/whiteBalance", "{\"whiteBalance\":4300}"},
		{"/video/whiteBalanceTint", "{\"whiteBalanceTint\":-15}"},
	};
	for (const auto& [Property, Value] : Expected)
	{
		EXPECT_EQ(Camera.GetPropertyValue(Property), Value) << Property;
	}

	// Timecode digits are BCD: 23:59:59:23 reads 0x23595923 in hex.
	Values.Timecode = FSimTimecode{23, 59, 59, 23};
	Camera.ApplyCameraValues(Values);
	EXPECT_EQ(Camera.GetPropertyValue("/transports/0/timecode"), "{\"timecode\":" + std::to_string(0x23595923) + "}");
}

TEST_F(SimulatedBlackmagicCamera, FloodSendsIsoEventsCountingFromOneAfterTheSubscribeAnswer)
{
	// Started before the subscribe, so the camera reports not ready until its answer has gone out.
	FSimFlood Flood(Camera);
	Flood.Start();
	EXPECT_FALSE(Camera.IsReadyForFlood());
	ASSERT_TRUE(Client.SendText(SubscribeRequest({"/video/iso"})));
	EXPECT_EQ(Read(), Response("\"/video/iso\":{\"iso\":800}"));

	// More than two full batches, so the values cross batch boundaries.
	const std::size_t Count = 2 * Camera.GetFloodBatchSize() + 100;
	for (std::size_t Value = 1; Value <= Count; ++Value)
	{
		const std::string Text = Read();
		// The iso value counts up from 1 instead of the 800 the answer carried.
		ASSERT_EQ(Text, Event("/video/iso", "{\"iso\":" + std::to_string(Value) + "}"));
	}

	Camera.Stop();
	Flood.Stop();
	ExpectFloodRecord(Flood, Camera, Count);
	EXPECT_EQ(Camera.GetEventsSent(), Flood.GetOffered());
}
