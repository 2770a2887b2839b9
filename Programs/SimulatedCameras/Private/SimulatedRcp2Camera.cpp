/*
 * Simulates a camera that speaks a JSON protocol over the WebSocket server at Path. Each text
 * message is parsed for its type and recorded. "rcp_config" is answered with a reply carrying only
 * its type. "rcp_get" is answered with the current value as an "rcp_cur_int" or "rcp_cur_str"
 * message and arms IsReadyForFlood. Values are integer or text entries keyed by uppercased id, set
 * directly or by ApplyCameraValues. A nonzero message rate makes OnTick send one id per tick,
 * cycling through UpdateIds, while SendFloodMessages sends batches of ISO values through the paced
 * send.
 */
#include "SimulatedCameras/SimulatedRcp2Camera.h"

#include <simdjson.h>

#include <cctype>
#include <cmath>
#include <cstdio>

namespace
{
	/** Bounds the request log of a long run; later requests are still answered, just not kept. */
	constexpr std::size_t MaxRecordedRequests = 100000;
	/** Flood messages handed to the server thread at once. */
	constexpr std::size_t FloodBatchMessages = 1024;

	constexpr std::string_view TypeConfig = "rcp_config";
	constexpr std::string_view TypeGet = "rcp_get";
	constexpr std::string_view TypeCurInt = "rcp_cur_int";
	constexpr std::string_view TypeCurStr = "rcp_cur_str";

	std::string ToUpper(std::string Text)
	{
		for (char& Character : Text)
		{
			Character = static_cast<char>(std::toupper(static_cast<unsigned char>(Character)));
		}
		return Text;
	}

	/** Reads "type" and, for "rcp_get", "id"; the camera looks at nothing else of a request. */
	FSimRcp2Request ParseRequest(const std::string& Text)
	{
		FSimRcp2Request Request;
		Request.Text = Text;
		// A new parser per message keeps calls independent of each other.
		simdjson::dom::parser Parser;
		// simdjson reads past the end of its input, so the text is copied into a padded_string.
		const simdjson::padded_string Padded(Text);
		simdjson::dom::object Object;
		// Anything that is not a JSON object returns with only Text filled and bParsed unset.
		if (Parser.parse(Padded).get_object().get(Object) != simdjson::SUCCESS)
		{
			return Request;
		}
		Request.bParsed = true;
		std::string_view Type;
		// A missing or non-string type leaves Type unfilled, so OnTextMessage logs the request as
		// of unknown type.
		if (Object["type"].get_string().get(Type) == simdjson::SUCCESS)
		{
			Request.Type = std::string(Type);
		}
		std::string_view Id;
		// The id is read only for rcp_get; other types keep Id unfilled.
		if (Request.Type == TypeGet && Object["id"].get_string().get(Id) == simdjson::SUCCESS)
		{
			Request.Id = std::string(Id);
		}
		return Request;
	}
}

std::vector<std::string> FSimulatedRcp2Camera::RequestedIds()
{
	// Also the default order in which OnTick cycles; same keys as DefaultValues.
	return {"ISO", "COLOR_TEMPERATURE", "FOCUS_DIST_NEAR", "FOCUS_DIST_FAR", "APERTURE", "LENS_FOCAL_LENGTH",
		"EXPOSURE_ANGLE", "CAMERA_ID", "TIMECODE", "GENLOCK_STATE", "TINT", "RECORD_STATE"};
}

std::map<std::string, FSimRcp2Value> FSimulatedRcp2Camera::DefaultValues()
{
	// FSimRcp2Value is filled as {bText, Integer, Text}; only the field its flag selects carries
	// the value.
	const auto Integer = [](std::int64_t Value) { return FSimRcp2Value{false, Value, {}}; };
	const auto Text = [](std::string Value) { return FSimRcp2Value{true, 0, std::move(Value)}; };
	return {
		{"ISO", Integer(800)},
		{"COLOR_TEMPERATURE", Integer(5600)},
		{"FOCUS_DIST_NEAR", Integer(1000)},
		{"FOCUS_DIST_FAR", Integer(3000)},
		{"APERTURE", Integer(56)},
		{"LENS_FOCAL_LENGTH", Integer(50)},
		{"EXPOSURE_ANGLE", Integer(180000)},
		{"CAMERA_ID", Text("A001")},
		{"TIMECODE", Text("01:00:00:00")},
		{"GENLOCK_STATE", Integer(1)},
		{"TINT", Integer(1000)},
		{"RECORD_STATE", Integer(0)},
	};
}

FSimulatedRcp2Camera::FSimulatedRcp2Camera()
	: Values(DefaultValues())
	, UpdateIds(RequestedIds())
{
}

FSimulatedRcp2Camera::~FSimulatedRcp2Camera()
{
	Stop();
}

bool FSimulatedRcp2Camera::Start(const std::string& InAddress, std::uint16_t InPort)
{
	// Serves on the camera's own Path, so callers give only the address and port.
	return FSimulatedWebSocketServer::Start(InAddress, InPort, Path);
}

void FSimulatedRcp2Camera::SetIntValue(const std::string& Id, std::int64_t Value)
{
	std::lock_guard Lock(StateMutex);
	// Replaces any earlier value of the id, whether text or integer.
	Values[ToUpper(Id)] = FSimRcp2Value{false, Value, {}};
}

void FSimulatedRcp2Camera::SetTextValue(const std::string& Id, const std::string& Value)
{
	std::lock_guard Lock(StateMutex);
	Values[ToUpper(Id)] = FSimRcp2Value{true, 0, Value};
}

std::optional<FSimRcp2Value> FSimulatedRcp2Camera::GetValue(const std::string& Id) const
{
	std::lock_guard Lock(StateMutex);
	const auto Found = Values.find(ToUpper(Id));
	// Returns nullopt for an id that was never set.
	return Found == Values.end() ? std::nullopt : std::optional<FSimRcp2Value>(Found->second);
}

void FSimulatedRcp2Camera::ApplyCameraValues(const FSimCameraValues& InValues)
{
	const auto Whole = [](double Value) { return FSimRcp2Value{false, std::llround(Value), {}}; };
	const FSimTimecode& Timecode = InValues.Timecode;
	char TimecodeText[32];
	// Each field is printed with at least two digits: 1:2:3:4 becomes "01:02:03:04".
	std::snprintf(TimecodeText, sizeof(TimecodeText), "%02d:%02d:%02d:%02d", Timecode.Hours, Timecode.Minutes,
		Timecode.Seconds, Timecode.Frames);
	std::lock_guard Lock(StateMutex);
	Values["ISO"] = Whole(InValues.Iso);
	Values["COLOR_TEMPERATURE"] = Whole(InValues.WhiteBalance);
	Values["FOCUS_DIST_NEAR"] = Whole(InValues.FocusNear);
	Values["FOCUS_DIST_FAR"] = Whole(InValues.FocusFar);
	// Aperture goes out in tenths (f/5.6 as 56), focal length in whole units, angle and tint in
	// thousandths.
	Values["APERTURE"] = Whole(InValues.Iris * 10.0);
	Values["LENS_FOCAL_LENGTH"] = Whole(InValues.FocalLength);
	Values["EXPOSURE_ANGLE"] = Whole(InValues.ShutterAngle * 1000.0);
	Values["TINT"] = Whole(InValues.Tint * 1000.0);
	// Recording is sent as integer 1 or 0, not as text.
	Values["RECORD_STATE"] = Whole(InValues.bRecording ? 1.0 : 0.0);
	Values["TIMECODE"] = FSimRcp2Value{true, 0, TimecodeText};
}

bool FSimulatedRcp2Camera::SendValue(const std::string& Id)
{
	const std::string Message = MakeValueMessage(Id);
	// An unknown id gives an empty message, so nothing is sent and the counter stays as it was.
	if (Message.empty() || !SendText(Message))
	{
		return false;
	}
	{
		std::lock_guard Lock(StateMutex);
		++ValueMessagesSent;
	}
	NotifyStateChanged();
	return true;
}

void FSimulatedRcp2Camera::SetUpdateRate(double InMessagesPerSecond, std::vector<std::string> InIds)
{
	{
		std::lock_guard Lock(StateMutex);
		MessagesPerSecond = InMessagesPerSecond > 0.0 ? InMessagesPerSecond : 0.0;
		UpdateIds = InIds.empty() ? RequestedIds() : std::move(InIds);
		// The new list is cycled from its first id.
		NextUpdate = 0;
	}
	WakeServerThread();
}

std::vector<FSimRcp2Request> FSimulatedRcp2Camera::GetRequests() const
{
	std::lock_guard Lock(StateMutex);
	return Requests;
}

int FSimulatedRcp2Camera::GetConfigRequestCount() const
{
	std::lock_guard Lock(StateMutex);
	int Count = 0;
	// Counts only recorded requests, so config requests past the recording cap are not counted.
	for (const FSimRcp2Request& Request : Requests)
	{
		Count += Request.Type == TypeConfig ? 1 : 0;
	}
	return Count;
}

std::vector<std::string> FSimulatedRcp2Camera::GetRequestedIds() const
{
	std::lock_guard Lock(StateMutex);
	std::vector<std::string> Ids;
	for (const FSimRcp2Request& Request : Requests)
	{
		if (Request.Type == TypeGet)
		{
			// Ids come in arrival order, duplicates included.
			Ids.push_back(Request.Id);
		}
	}
	return Ids;
}

std::uint64_t FSimulatedRcp2Camera::GetValueMessagesSent() const
{
	std::lock_guard Lock(StateMutex);
	return ValueMessagesSent;
}

bool FSimulatedRcp2Camera::IsReadyForFlood() const
{
	std::lock_guard Lock(StateMutex);
	return bValuesRequested;
}

bool FSimulatedRcp2Camera::SendFloodMessages(std::uint64_t FirstValue, std::size_t Count)
{
	std::vector<std::string> Messages;
	Messages.reserve(Count);
	for (std::size_t Index = 0; Index < Count; ++Index)
	{
		// Message Index carries ISO with value FirstValue + Index, so the values run on without
		// gaps from batch to batch.
		Messages.push_back(FSimJsonObject()
			.String("type", TypeCurInt)
			.String("id", "ISO")
			.Object("cur", FSimJsonObject().Integer("val", static_cast<std::int64_t>(FirstValue + Index)))
			.ToString());
	}
	// The paced send gets the whole batch; ValueMessagesSent moves only when it succeeds.
	if (!SendTextsPaced(std::move(Messages)))
	{
		return false;
	}
	{
		std::lock_guard Lock(StateMutex);
		ValueMessagesSent += Count;
	}
	NotifyStateChanged();
	return true;
}

std::size_t FSimulatedRcp2Camera::GetFloodBatchSize() const
{
	return FloodBatchMessages;
}

void FSimulatedRcp2Camera::OnClientConnected()
{
	std::lock_guard Lock(StateMutex);
	// A new client hears the periodic updates from the first id again.
	NextUpdate = 0;
	bValuesRequested = false;
}

void FSimulatedRcp2Camera::OnClientDisconnected()
{
	std::lock_guard Lock(StateMutex);
	bValuesRequested = false;
}

void FSimulatedRcp2Camera::OnTextMessage(const std::string& Text)
{
	const FSimRcp2Request Request = ParseRequest(Text);
	{
		std::lock_guard Lock(StateMutex);
		if (Requests.size() < MaxRecordedRequests)
		{
			Requests.push_back(Request);
		}
	}
	NotifyStateChanged();

	if (!Request.bParsed)
	{
		Log("request is not a JSON object");
	}
	else if (Request.Type == TypeConfig)
	{
		Log("rcp_config answered");
		// The reply holds only the type field.
		SendText(FSimJsonObject().String("type", TypeConfig).ToString());
	}
	else if (Request.Type == TypeGet)
	{
		// Even an rcp_get for an unknown id arms the flood.
		Log(SendValue(Request.Id) ? "rcp_get " + Request.Id + " answered" : "rcp_get " + Request.Id + ": unknown id");
		// A flood follows the answer.
		std::lock_guard Lock(StateMutex);
		bValuesRequested = true;
	}
	else
	{
		Log("request of unknown type \"" + Request.Type + "\" ignored");
	}
}

void FSimulatedRcp2Camera::OnTick()
{
	std::string Id;
	{
		std::lock_guard Lock(StateMutex);
		if (UpdateIds.empty())
		{
			return;
		}
		// The modulo keeps the index in range after SetUpdateRate shortened the list: with 3 ids
		// and NextUpdate 5, the id at index 2 goes next.
		NextUpdate %= UpdateIds.size();
		Id = UpdateIds[NextUpdate++];
	}
	SendValue(Id);
}

std::chrono::nanoseconds FSimulatedRcp2Camera::GetTickInterval() const
{
	std::lock_guard Lock(StateMutex);
	if (MessagesPerSecond <= 0.0)
	{
		return std::chrono::nanoseconds{0};
	}
	// Zero means no ticks; 100 messages per second gives 10,000,000 ns.
	return std::chrono::nanoseconds{static_cast<std::int64_t>(1e9 / MessagesPerSecond)};
}

std::string FSimulatedRcp2Camera::MakeValueMessage(const std::string& Id) const
{
	// Uppercased once, so the reply names the id in stored form whatever case the request used.
	const std::string Key = ToUpper(Id);
	std::lock_guard Lock(StateMutex);
	const auto Found = Values.find(Key);
	if (Found == Values.end())
	{
		return {};
	}
	const FSimRcp2Value& Value = Found->second;
	// Text values go out as rcp_cur_str under "display"/"str", integers as rcp_cur_int under
	// "cur"/"val".
	if (Value.bText)
	{
		return FSimJsonObject()
			.String("type", TypeCurStr)
			.String("id", Key)
			.Object("display", FSimJsonObject().String("str", Value.Text))
			.ToString();
	}
	return FSimJsonObject()
		.String("type", TypeCurInt)
		.String("id", Key)
		.Object("cur", FSimJsonObject().Integer("val", Value.Integer))
		.ToString();
}
