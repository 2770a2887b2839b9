/*
 * Simulates a camera that serves lens, transport and video properties over a WebSocket. Each
 * property path maps to the text of one JSON object, and those values are held under StateMutex. A
 * subscribe request is answered with the current values of the paths it names. After that, each
 * tick sends one propertyValueChanged event, taking the next subscribed path from EventProperties
 * in turn. ApplyCameraValues converts motion values into this camera's units. For floods,
 * IsReadyForFlood turns true once a subscribe has been answered, and SendFloodMessages then sends
 * batches of ISO events with rising values. A new connection clears the subscription, and a
 * disconnect clears only the flood readiness.
 */
#include "SimulatedCameras/SimulatedBlackmagicCamera.h"

#include <simdjson.h>

#include <algorithm>
#include <cmath>

namespace
{
	/** Bounds the request log of a long run; later requests are still answered, just not kept. */
	constexpr std::size_t MaxRecordedRequests = 100000;

	// These paths are the keys of Values, and PropertyPaths lists them in the order OnTick rotates
	// through by default.
	constexpr std::string_view PathFocus = "/lens/focus";
	constexpr std::string_view PathIris = "/lens/iris";
	constexpr std::string_view PathZoom = "/lens/zoom";
	constexpr std::string_view PathRecord = "/transports/0/record";
	constexpr std::string_view PathTimecode = "/transports/0/timecode";
	constexpr std::string_view PathIso = "/video/iso";
	/** Flood events handed to the server thread at once. */
	constexpr std::size_t FloodBatchEvents = 1024;
	constexpr std::string_view PathShutter = "/video/shutter";
	constexpr std::string_view PathWhiteBalance = "/video/whiteBalance";
	constexpr std::string_view PathWhiteBalanceTint = "/video/whiteBalanceTint";

	// The lens the camera reports positions for: a 24-70 mm zoom that focuses from 0.3 m to 10 m.
	constexpr double LensWideMillimetres = 24.0;
	constexpr double LensTeleMillimetres = 70.0;
	constexpr double LensNearestFocusMillimetres = 300.0;
	constexpr double LensFarthestFocusMillimetres = 10000.0;
	/** The camera's tint runs from -50 to 50; the motion's from -3 to 3. */
	constexpr double TintStepsPerUnit = 10.0;

	/** Where Value lies between Low and High, from 0 to 1. */
	double Position(double Value, double Low, double High)
	{
		// The result is clamped, so values outside the range give 0 or 1. Example: a focus of 1000
		// mm gives (1000 - 300) / (10000 - 300) ≈ 0.072, and 20000 mm gives 1.
		return std::clamp((Value - Low) / (High - Low), 0.0, 1.0);
	}

	/** Two BCD digits of a value from 0 to 99. */
	std::uint32_t BcdByte(int Value)
	{
		// Out-of-range input is clamped first: -5 gives 0x00 and 150 gives 0x99.
		const std::uint32_t Clamped = static_cast<std::uint32_t>(std::clamp(Value, 0, 99));
		// The tens digit goes in the high nibble and the units digit in the low one, so 37 becomes
		// 0x37.
		return (Clamped / 10) << 4 | Clamped % 10;
	}

	/** A subscribe request: {"type":"request","data":{"action":"subscribe","properties":[...]}}. */
	FSimBlackmagicRequest ParseRequest(const std::string& Text)
	{
		FSimBlackmagicRequest Request;
		// The raw text is kept even when parsing fails, so the request log records every message.
		// bSubscribe stays false unless every check below passes.
		Request.Text = Text;
		simdjson::dom::parser Parser;
		// The simdjson DOM parser needs padded input, so the text is copied into a padded_string
		// first.
		const simdjson::padded_string Padded(Text);
		simdjson::dom::object Object;
		if (Parser.parse(Padded).get_object().get(Object) != simdjson::SUCCESS)
		{
			return Request;
		}
		std::string_view Type;
		std::string_view Action;
		simdjson::dom::array Properties;
		// All three must hold for a subscribe: type "request", data.action "subscribe", and
		// data.properties an array.
		if (Object["type"].get_string().get(Type) != simdjson::SUCCESS || Type != "request"
			|| Object["data"]["action"].get_string().get(Action) != simdjson::SUCCESS || Action != "subscribe"
			|| Object["data"]["properties"].get_array().get(Properties) != simdjson::SUCCESS)
		{
			return Request;
		}
		Request.bSubscribe = true;
		for (const simdjson::dom::element Property : Properties)
		{
			std::string_view Path;
			// Entries that are not strings are skipped without error, and duplicate paths are kept
			// as sent.
			if (Property.get_string().get(Path) == simdjson::SUCCESS)
			{
				Request.Properties.emplace_back(Path);
			}
		}
		return Request;
	}

	std::string ShutterValue(std::string_view Name, double Value, bool bContinuousAutoExposure)
	{
		// The shutter object holds either shutterAngle or shutterSpeed, whichever Name gives. Both
		// setters write the same path, so a speed replaces an earlier angle and the reverse.
		return FSimJsonObject().Number(Name, Value).Bool("continuousShutterAutoExposure", bContinuousAutoExposure).ToString();
	}
}

std::vector<std::string> FSimulatedBlackmagicCamera::PropertyPaths()
{
	// This order is the default event rotation, used at construction and whenever SetEventRate
	// gets an empty list.
	return {std::string(PathFocus), std::string(PathIris), std::string(PathZoom), std::string(PathRecord),
		std::string(PathTimecode), std::string(PathIso), std::string(PathShutter), std::string(PathWhiteBalance),
		std::string(PathWhiteBalanceTint)};
}

std::map<std::string, std::string> FSimulatedBlackmagicCamera::DefaultValues()
{
	// These are the starting values. The timecode 0x01000000 is the BCD layout that
	// ApplyCameraValues packs: hours 01 in the top byte, and minutes, seconds and frames all zero.
	return {
		{std::string(PathFocus), FSimJsonObject().Number("normalised", 0.5).ToString()},
		{std::string(PathIris), FSimJsonObject().Number("apertureNumber", 3).Number("apertureStop", 2.8)
			.Bool("continuousApertureAutoExposure", false).ToString()},
		{std::string(PathZoom), FSimJsonObject().Number("focalLength", 50).Number("normalised", 0.25).ToString()},
		{std::string(PathRecord), FSimJsonObject().Bool("recording", false).ToString()},
		{std::string(PathTimecode), FSimJsonObject().Integer("timecode", 0x01000000).ToString()},
		{std::string(PathIso), FSimJsonObject().Integer("iso", 800).ToString()},
		{std::string(PathShutter), ShutterValue("shutterAngle", 180, false)},
		{std::string(PathWhiteBalance), FSimJsonObject().Integer("whiteBalance", 5600).ToString()},
		{std::string(PathWhiteBalanceTint), FSimJsonObject().Integer("whiteBalanceTint", 0).ToString()},
	};
}

FSimulatedBlackmagicCamera::FSimulatedBlackmagicCamera()
	: Values(DefaultValues())
	, EventProperties(PropertyPaths())
{
}

FSimulatedBlackmagicCamera::~FSimulatedBlackmagicCamera()
{
	Stop();
}

bool FSimulatedBlackmagicCamera::Start(const std::string& InAddress, std::uint16_t InPort)
{
	// The WebSocket is served at this camera's Path.
	return FSimulatedWebSocketServer::Start(InAddress, InPort, Path);
}

void FSimulatedBlackmagicCamera::SetPropertyValue(const std::string& Property, const std::string& ObjectJson)
{
	std::lock_guard Lock(StateMutex);
	// The text is stored unchecked and later embedded raw in subscribe answers and events, so it
	// must be exactly one JSON value. A path not already present is added and becomes answerable.
	Values[Property] = ObjectJson;
}

std::string FSimulatedBlackmagicCamera::GetPropertyValue(const std::string& Property) const
{
	std::lock_guard Lock(StateMutex);
	const auto Found = Values.find(Property);
	// An empty string stands for an unknown path; SendPropertyChange relies on this to skip
	// sending.
	return Found == Values.end() ? std::string() : Found->second;
}

void FSimulatedBlackmagicCamera::SetFocus(double Normalised)
{
	SetPropertyValue(std::string(PathFocus), FSimJsonObject().Number("normalised", Normalised).ToString());
}

void FSimulatedBlackmagicCamera::SetZoom(double FocalLength, double Normalised)
{
	SetPropertyValue(std::string(PathZoom),
		FSimJsonObject().Number("focalLength", FocalLength).Number("normalised", Normalised).ToString());
}

void FSimulatedBlackmagicCamera::SetIris(double ApertureNumber, double ApertureStop, bool bContinuousAutoExposure)
{
	SetPropertyValue(std::string(PathIris), FSimJsonObject().Number("apertureNumber", ApertureNumber)
		.Number("apertureStop", ApertureStop).Bool("continuousApertureAutoExposure", bContinuousAutoExposure).ToString());
}

void FSimulatedBlackmagicCamera::SetRecording(bool bRecording)
{
	SetPropertyValue(std::string(PathRecord), FSimJsonObject().Bool("recording", bRecording).ToString());
}

void FSimulatedBlackmagicCamera::SetTimecode(std::uint32_t Bcd)
{
	SetPropertyValue(std::string(PathTimecode), FSimJsonObject().Integer("timecode", Bcd).ToString());
}

void FSimulatedBlackmagicCamera::SetIso(std::int32_t Iso)
{
	SetPropertyValue(std::string(PathIso), FSimJsonObject().Integer("iso", Iso).ToString());
}

void FSimulatedBlackmagicCamera::SetShutterAngle(double Angle, bool bContinuousAutoExposure)
{
	SetPropertyValue(std::string(PathShutter), ShutterValue("shutterAngle", Angle, bContinuousAutoExposure));
}

void FSimulatedBlackmagicCamera::SetShutterSpeed(double Speed, bool bContinuousAutoExposure)
{
	SetPropertyValue(std::string(PathShutter), ShutterValue("shutterSpeed", Speed, bContinuousAutoExposure));
}

void FSimulatedBlackmagicCamera::SetWhiteBalance(std::int32_t Kelvin)
{
	SetPropertyValue(std::string(PathWhiteBalance), FSimJsonObject().Integer("whiteBalance", Kelvin).ToString());
}

void FSimulatedBlackmagicCamera::SetWhiteBalanceTint(std::int32_t Tint)
{
	SetPropertyValue(std::string(PathWhiteBalanceTint), FSimJsonObject().Integer("whiteBalanceTint", Tint).ToString());
}

void FSimulatedBlackmagicCamera::ApplyCameraValues(const FSimCameraValues& InValues)
{
	const FSimTimecode& Timecode = InValues.Timecode;
	// Focus is reported as where the focus distance lies within the lens's 300-10000 mm range.
	SetFocus(Position(InValues.FocusDistance(), LensNearestFocusMillimetres, LensFarthestFocusMillimetres));
	SetZoom(InValues.FocalLength, Position(InValues.FocalLength, LensWideMillimetres, LensTeleMillimetres));
	// The aperture value: two stops per doubling of the f-number.
	SetIris(2.0 * std::log2(InValues.Iris), InValues.Iris);
	SetRecording(InValues.bRecording);
	// Hours, minutes, seconds and frames take one BCD byte each, from high to low. Example:
	// 01:23:45:12 becomes 0x01234512.
	SetTimecode(BcdByte(Timecode.Hours) << 24 | BcdByte(Timecode.Minutes) << 16 | BcdByte(Timecode.Seconds) << 8
		| BcdByte(Timecode.Frames));
	SetIso(InValues.Iso);
	SetShutterAngle(InValues.ShutterAngle);
	SetWhiteBalance(InValues.WhiteBalance);
	// Tint is scaled to whole steps: 1.25 gives lround(12.5) = 13, and -3 gives -30.
	SetWhiteBalanceTint(static_cast<std::int32_t>(std::lround(InValues.Tint * TintStepsPerUnit)));
}

bool FSimulatedBlackmagicCamera::SendPropertyChange(const std::string& Property)
{
	// Nothing is sent for an unknown path.
	const std::string Value = GetPropertyValue(Property);
	if (Value.empty())
	{
		return false;
	}
	// This is the event envelope. The stored value is inserted as raw JSON, not as a string.
	const std::string Event = FSimJsonObject()
		.String("type", "event")
		.Object("data", FSimJsonObject().String("action", "propertyValueChanged").String("property", Property).Raw("value", Value))
		.ToString();
	// The counter and the state notification advance only after a send that succeeded.
	if (!SendText(Event))
	{
		return false;
	}
	{
		std::lock_guard Lock(StateMutex);
		++EventsSent;
	}
	NotifyStateChanged();
	return true;
}

void FSimulatedBlackmagicCamera::SetEventRate(double InEventsPerSecond, std::vector<std::string> InProperties)
{
	{
		std::lock_guard Lock(StateMutex);
		// Zero or negative rates are stored as 0, and GetTickInterval then returns zero.
		EventsPerSecond = InEventsPerSecond > 0.0 ? InEventsPerSecond : 0.0;
		// An empty list restores every path. NextEvent is reset so the new rotation starts at its
		// first entry.
		EventProperties = InProperties.empty() ? PropertyPaths() : std::move(InProperties);
		NextEvent = 0;
	}
	// The wake is issued after the lock has been released.
	WakeServerThread();
}

std::vector<FSimBlackmagicRequest> FSimulatedBlackmagicCamera::GetRequests() const
{
	std::lock_guard Lock(StateMutex);
	return Requests;
}

int FSimulatedBlackmagicCamera::GetSubscribeCount() const
{
	std::lock_guard Lock(StateMutex);
	// Only recorded requests are counted, so the count stops growing once the log reaches
	// MaxRecordedRequests.
	return static_cast<int>(std::count_if(Requests.begin(), Requests.end(),
		[](const FSimBlackmagicRequest& Request) { return Request.bSubscribe; }));
}

bool FSimulatedBlackmagicCamera::IsSubscribed() const
{
	std::lock_guard Lock(StateMutex);
	return bSubscribed;
}

std::vector<std::string> FSimulatedBlackmagicCamera::GetSubscribedProperties() const
{
	std::lock_guard Lock(StateMutex);
	return SubscribedProperties;
}

std::uint64_t FSimulatedBlackmagicCamera::GetEventsSent() const
{
	std::lock_guard Lock(StateMutex);
	return EventsSent;
}

bool FSimulatedBlackmagicCamera::IsReadyForFlood() const
{
	std::lock_guard Lock(StateMutex);
	// This is true from a subscribe answer until the next connect or disconnect.
	return bSubscribeAnswered;
}

bool FSimulatedBlackmagicCamera::SendFloodMessages(std::uint64_t FirstValue, std::size_t Count)
{
	std::vector<std::string> Events;
	Events.reserve(Count);
	for (std::size_t Index = 0; Index < Count; ++Index)
	{
		// Event values run FirstValue, FirstValue + 1, and so on; FirstValue 1 with Count 1024
		// gives ISO 1 to 1024. These values are not written to Values, so a later subscribe answer
		// still reports the stored ISO.
		const FSimJsonObject Value = FSimJsonObject().Integer("iso", static_cast<std::int64_t>(FirstValue + Index));
		Events.push_back(FSimJsonObject()
			.String("type", "event")
			.Object("data", FSimJsonObject().String("action", "propertyValueChanged").String("property", PathIso).Object("value", Value))
			.ToString());
	}
	// EventsSent grows by Count only when the paced send reports success.
	if (!SendTextsPaced(std::move(Events)))
	{
		return false;
	}
	{
		std::lock_guard Lock(StateMutex);
		EventsSent += Count;
	}
	NotifyStateChanged();
	return true;
}

std::size_t FSimulatedBlackmagicCamera::GetFloodBatchSize() const
{
	return FloodBatchEvents;
}

void FSimulatedBlackmagicCamera::OnClientDisconnected()
{
	std::lock_guard Lock(StateMutex);
	// Only flood readiness is cleared here; bSubscribed and the subscribed paths stay until the
	// next connect resets them.
	bSubscribeAnswered = false;
}

void FSimulatedBlackmagicCamera::OnClientConnected()
{
	{
		std::lock_guard Lock(StateMutex);
		// A new client starts unsubscribed, so ticks send nothing until it subscribes.
		bSubscribed = false;
		bSubscribeAnswered = false;
		NextEvent = 0;
	}
	NotifyStateChanged();
}

void FSimulatedBlackmagicCamera::OnTextMessage(const std::string& Text)
{
	const FSimBlackmagicRequest Request = ParseRequest(Text);
	{
		std::lock_guard Lock(StateMutex);
		// Past the cap, requests are still handled, just not kept.
		if (Requests.size() < MaxRecordedRequests)
		{
			Requests.push_back(Request);
		}
		if (Request.bSubscribe)
		{
			bSubscribed = true;
			// A later subscribe replaces the property list rather than merging with it.
			SubscribedProperties = Request.Properties;
		}
	}
	NotifyStateChanged();
	if (Request.bSubscribe)
	{
		// Readiness is set only after the answer has gone out, so a flood waiting on
		// IsReadyForFlood cannot put events ahead of the response.
		AnswerSubscribe(Request);
		// A flood follows the answer.
		std::lock_guard Lock(StateMutex);
		bSubscribeAnswered = true;
	}
	else
	{
		Log("message that is not a subscribe request ignored");
	}
}

void FSimulatedBlackmagicCamera::AnswerSubscribe(const FSimBlackmagicRequest& Request)
{
	// Values of the requested properties this camera knows, in the order asked; unknown paths are left out.
	FSimJsonObject Answered;
	// Counts the requested paths found in Values, for the log line.
	int Known = 0;
	{
		// Values are copied under the lock and sent after it has been released.
		std::lock_guard Lock(StateMutex);
		for (const std::string& Property : Request.Properties)
		{
			const auto Found = Values.find(Property);
			if (Found != Values.end())
			{
				Answered.Raw(Property, Found->second);
				++Known;
			}
		}
	}
	SendText(FSimJsonObject()
		.String("type", "response")
		.Object("data", FSimJsonObject().String("action", "subscribe").Bool("success", true).Object("values", Answered))
		.ToString());
	Log("subscribed to " + std::to_string(Request.Properties.size()) + " properties, " + std::to_string(Known) + " known");
}

void FSimulatedBlackmagicCamera::OnTick()
{
	std::string Property;
	{
		std::lock_guard Lock(StateMutex);
		if (!bSubscribed)
		{
			return;
		}
		// This scans at most one full cycle, starting at NextEvent, and takes the first candidate
		// the client subscribed to. Example: with EventProperties [focus, iris, zoom], only zoom
		// subscribed and NextEvent 0, it tries focus and iris, then takes zoom with NextEvent at
		// 3.
		for (std::size_t Tried = 0; Tried < EventProperties.size() && Property.empty(); ++Tried)
		{
			const std::string& Candidate = EventProperties[NextEvent++ % EventProperties.size()];
			if (std::find(SubscribedProperties.begin(), SubscribedProperties.end(), Candidate) != SubscribedProperties.end())
			{
				Property = Candidate;
			}
		}
		// This keeps NextEvent in range; 3 becomes 0 in the example above. The max avoids a modulo
		// by zero when the list is empty, in which case the loop never runs.
		NextEvent %= std::max<std::size_t>(EventProperties.size(), 1);
	}
	if (!Property.empty())
	{
		// SendPropertyChange takes StateMutex itself, so it is called only after the lock above
		// has been released.
		SendPropertyChange(Property);
	}
}

std::chrono::nanoseconds FSimulatedBlackmagicCamera::GetTickInterval() const
{
	std::lock_guard Lock(StateMutex);
	if (EventsPerSecond <= 0.0)
	{
		return std::chrono::nanoseconds{0};
	}
	// Example: 250 events per second gives 1e9 / 250 = 4,000,000 ns, which is 4 ms.
	return std::chrono::nanoseconds{static_cast<std::int64_t>(1e9 / EventsPerSecond)};
}
