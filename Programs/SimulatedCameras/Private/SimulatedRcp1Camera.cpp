/*
 * Simulates a camera that speaks a line-based text protocol over the TCP server. Fixed-size
 * request frames are collected from the byte stream and parsed into a kind ('I' or 'G') and a
 * parameter id. Each request is recorded and answered with "#$EXT:" value lines from a map of
 * string values keyed by uppercased id. Values come from the defaults, SetValue or
 * ApplyCameraValues, which scales floating camera values to whole numbers. After a client's 'G'
 * request, IsReadyForFlood turns true and SendFloodMessages can push batches of ISO lines; a
 * nonzero update rate makes OnTick resend the ids in UpdateIds.
 */
#include "SimulatedCameras/SimulatedRcp1Camera.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

namespace
{
	/** Every request and reply line starts with this. */
	constexpr std::string_view LinePrefix = "#$EXT:";
	/** Bounds the request log of a long run; later requests are still answered, just not kept. */
	constexpr std::size_t MaxRecordedRequests = 100000;
	/** Flood lines per write: about 80 KiB, what a loopback socket buffer takes at once. */
	constexpr std::size_t FloodBatchLines = 4096;

	std::string ToUpper(std::string Text)
	{
		for (char& Character : Text)
		{
			// Casting to unsigned char first keeps std::toupper defined for bytes above 127.
			Character = static_cast<char>(std::toupper(static_cast<unsigned char>(Character)));
		}
		return Text;
	}
}

std::map<std::string, std::string> FSimulatedRcp1Camera::DefaultValues()
{
	return {
		{"ISO", "800"},
		{"COLTMP", "5600"},
		{"FOCUSF", "1000"},
		{"FOCUSN", "3000"},
		{"SHANGLE", "180000"},
		{"GENLOC", "1"},
		{"TINT", "1000"},
		{"RECORD", "0"},
		{"APRTR", "56"},
		{"FLENGTH", "5000"},
	};
}

std::vector<std::string> FSimulatedRcp1Camera::RequestedIds()
{
	// Same keys as DefaultValues; SetUpdateRate falls back to this list when given no ids.
	return {"ISO", "COLTMP", "FOCUSF", "FOCUSN", "SHANGLE", "GENLOC", "TINT", "RECORD", "APRTR", "FLENGTH"};
}

FSimulatedRcp1Camera::FSimulatedRcp1Camera()
	: Values(DefaultValues())
{
}

FSimulatedRcp1Camera::~FSimulatedRcp1Camera()
{
	Stop();
}

void FSimulatedRcp1Camera::SetValue(const std::string& Id, const std::string& Value)
{
	std::lock_guard Lock(StateMutex);
	// Keys are stored uppercased, so "iso" and "ISO" name one value; an unknown id is added.
	Values[ToUpper(Id)] = Value;
}

void FSimulatedRcp1Camera::ApplyCameraValues(const FSimCameraValues& InValues)
{
	const auto Whole = [](double Value) { return std::to_string(std::lround(Value)); };
	const FSimTimecode& Timecode = InValues.Timecode;
	// Each field takes one byte, hours highest: 01:02:03:04 packs to 0x01020304 = 16909060. The
	// cast to long long keeps the hours shift in 64 bits.
	const long long PackedTimecode = static_cast<long long>(Timecode.Hours & 0xFF) << 24 | (Timecode.Minutes & 0xFF) << 16
		| (Timecode.Seconds & 0xFF) << 8 | (Timecode.Frames & 0xFF);
	std::lock_guard Lock(StateMutex);
	Values["ISO"] = std::to_string(InValues.Iso);
	Values["COLTMP"] = std::to_string(InValues.WhiteBalance);
	// FOCUSF carries the near limit and FOCUSN the far one, as the RCP1 source pairs them.
	Values["FOCUSF"] = Whole(InValues.FocusNear);
	Values["FOCUSN"] = Whole(InValues.FocusFar);
	// Angle and tint go out in thousandths: a 172.8 degree shutter becomes "172800".
	Values["SHANGLE"] = Whole(InValues.ShutterAngle * 1000.0);
	Values["TINT"] = Whole(InValues.Tint * 1000.0);
	Values["RECORD"] = InValues.bRecording ? "1" : "0";
	// Iris goes out in tenths (f/5.6 as "56") and focal length in hundredths (50 mm as "5000").
	Values["APRTR"] = Whole(InValues.Iris * 10.0);
	Values["FLENGTH"] = Whole(InValues.FocalLength * 100.0);
	// POSTTC is not among the defaults, so requests for it go unanswered until this has run once.
	Values["POSTTC"] = std::to_string(PackedTimecode);
}

std::string FSimulatedRcp1Camera::GetValue(const std::string& Id) const
{
	std::lock_guard Lock(StateMutex);
	const auto Found = Values.find(ToUpper(Id));
	// An unknown id gives an empty string.
	return Found == Values.end() ? std::string() : Found->second;
}

void FSimulatedRcp1Camera::SetReplyToInfoRequests(bool bInReply)
{
	std::lock_guard Lock(StateMutex);
	bReplyToInfoRequests = bInReply;
}

bool FSimulatedRcp1Camera::SendReply(const std::string& Text)
{
	return SendRaw(std::vector<std::uint8_t>(Text.begin(), Text.end()));
}

void FSimulatedRcp1Camera::SetUpdateRate(double InUpdatesPerSecond, std::vector<std::string> InIds)
{
	{
		std::lock_guard Lock(StateMutex);
		// A zero or negative rate turns periodic updates off, and GetTickInterval then returns
		// zero.
		UpdatesPerSecond = InUpdatesPerSecond > 0.0 ? InUpdatesPerSecond : 0.0;
		UpdateIds = InIds.empty() ? RequestedIds() : std::move(InIds);
	}
	// Wakes the poll loop so the new interval takes effect at once instead of after the old
	// timeout.
	WakeServerThread();
}

std::vector<FSimRcp1Request> FSimulatedRcp1Camera::GetRequests() const
{
	std::lock_guard Lock(StateMutex);
	return Requests;
}

std::size_t FSimulatedRcp1Camera::GetRequestCount() const
{
	std::lock_guard Lock(StateMutex);
	return Requests.size();
}

std::uint64_t FSimulatedRcp1Camera::GetRepliesSent() const
{
	std::lock_guard Lock(StateMutex);
	return RepliesSent;
}

bool FSimulatedRcp1Camera::IsReadyForFlood() const
{
	std::lock_guard Lock(StateMutex);
	return bValuesRequested;
}

bool FSimulatedRcp1Camera::SendFloodMessages(std::uint64_t FirstValue, std::size_t Count)
{
	const std::string Start = std::string(LinePrefix) + "G:ISO:";
	std::string Lines;
	// Reserves room for the prefix, up to 12 digits and a newline per line; longer numbers only
	// grow the string.
	Lines.reserve((Start.size() + 12) * Count);
	for (std::size_t Index = 0; Index < Count; ++Index)
	{
		Lines += Start;
		Lines += std::to_string(FirstValue + Index);
		Lines += '\n';
	}
	// The waiting send ignores the write split and has no stall timeout. RepliesSent moves only
	// after the whole batch went out.
	if (!SendRawWaiting(std::vector<std::uint8_t>(Lines.begin(), Lines.end())))
	{
		return false;
	}
	{
		std::lock_guard Lock(StateMutex);
		RepliesSent += Count;
	}
	NotifyStateChanged();
	return true;
}

std::size_t FSimulatedRcp1Camera::GetFloodBatchSize() const
{
	return FloodBatchLines;
}

void FSimulatedRcp1Camera::OnClientConnected()
{
	// Drops a frame half-received from an earlier client, so the new stream starts on a frame
	// boundary.
	PartialFrame.clear();
	std::lock_guard Lock(StateMutex);
	bValuesRequested = false;
}

void FSimulatedRcp1Camera::OnClientDisconnected()
{
	std::lock_guard Lock(StateMutex);
	bValuesRequested = false;
}

bool FSimulatedRcp1Camera::OnBytesReceived(const std::uint8_t* Data, std::size_t Size)
{
	// Frames may arrive cut anywhere; collect exactly FrameBytes before looking at one.
	while (Size > 0)
	{
		// Take is capped at what the current frame still lacks. A read holding several frames is
		// therefore cut at frame boundaries and each frame is handled in order.
		const std::size_t Take = std::min(Size, FrameBytes - PartialFrame.size());
		PartialFrame.insert(PartialFrame.end(), Data, Data + Take);
		Data += Take;
		Size -= Take;
		if (PartialFrame.size() == FrameBytes)
		{
			FSimRcp1Request Request = ParseFrame(PartialFrame.data());
			PartialFrame.clear();
			{
				std::lock_guard Lock(StateMutex);
				if (Requests.size() < MaxRecordedRequests)
				{
					Requests.push_back(Request);
				}
			}
			// Waiters are notified before the answer, so the request is visible even when no reply
			// follows.
			NotifyStateChanged();
			HandleRequest(Request);
		}
	}
	// Always true: bad frames are logged and never drop the client.
	return true;
}

FSimRcp1Request FSimulatedRcp1Camera::ParseFrame(const std::uint8_t* Frame)
{
	FSimRcp1Request Request;
	Request.Frame.assign(Frame, Frame + FrameBytes);
	Request.ArrivedAt = FSimClock::now();

	// The text ends at the first zero byte; every byte after it must be zero for the frame to
	// count as well formed.
	const std::size_t TextBytes = std::find(Frame, Frame + FrameBytes, 0) - Frame;
	const std::string Text(reinterpret_cast<const char*>(Frame), TextBytes);
	const bool bZeroPadded = std::all_of(Frame + TextBytes, Frame + FrameBytes, [](std::uint8_t Byte) { return Byte == 0; });

	// "#$EXT:" K ":" ID ":0\n"
	const std::size_t KindAt = LinePrefix.size();
	// A frame that is too short, lacks the prefix or lacks the ':' after the kind is returned with
	// only Frame and ArrivedAt set.
	if (Text.size() < KindAt + 2 || Text.compare(0, KindAt, LinePrefix) != 0 || Text[KindAt + 1] != ':')
	{
		return Request;
	}
	const std::size_t IdAt = KindAt + 2;
	const std::size_t IdEnd = Text.find(':', IdAt);
	if (IdEnd == std::string::npos)
	{
		return Request;
	}
	Request.ParamId = Text.substr(IdAt, IdEnd - IdAt);
	const char Kind = Text[KindAt];
	const bool bKnownKind = Kind == 'I' || Kind == 'G';
	Request.Kind = bKnownKind ? Kind : '?';
	// "#$EXT:G:ISO:0\n" followed by zeros gives Kind 'G', ParamId "ISO" and a well-formed request.
	// "#$EXT:G:ISO:1\n" keeps the id but is not well formed.
	Request.bWellFormed = bKnownKind && bZeroPadded && !Request.ParamId.empty() && Text.substr(IdEnd) == ":0\n";
	return Request;
}

void FSimulatedRcp1Camera::HandleRequest(const FSimRcp1Request& Request)
{
	bool bReplyToInfo = false;
	{
		std::lock_guard Lock(StateMutex);
		bReplyToInfo = bReplyToInfoRequests;
	}
	// Label for the log, such as "G ISO"; an empty id shows as "?".
	const std::string What = std::string(1, Request.Kind) + " " + (Request.ParamId.empty() ? "?" : Request.ParamId);
	if (!Request.bWellFormed)
	{
		Log("malformed request frame: " + SimHex(Request.Frame, 24));
	}
	else if (Request.Kind == 'G' || bReplyToInfo)
	{
		// 'G' requests are always answered; 'I' requests only after SetReplyToInfoRequests(true).
		Log(SendValueLine(Request.Kind, Request.ParamId) ? "request " + What + " answered" : "request " + What + " not answered");
		// A flood follows the answer.
		std::lock_guard Lock(StateMutex);
		// Only a 'G' request arms the flood; an answered 'I' leaves the flag as it was.
		bValuesRequested = bValuesRequested || Request.Kind == 'G';
	}
	else
	{
		Log("request " + What);
	}
}

bool FSimulatedRcp1Camera::SendValueLine(char Kind, const std::string& Id)
{
	std::string Line;
	{
		std::lock_guard Lock(StateMutex);
		const auto Found = Values.find(ToUpper(Id));
		if (Found == Values.end())
		{
			return false;
		}
		// The reply echoes the kind and the id as the client spelled it: a request for "iso" gets
		// "#$EXT:G:iso:800\n".
		Line = std::string(LinePrefix) + Kind + ":" + Id + ":" + Found->second + "\n";
	}
	// The line is built under the lock and sent outside it. RepliesSent counts only lines that
	// went out.
	if (!SendReply(Line))
	{
		return false;
	}
	{
		std::lock_guard Lock(StateMutex);
		++RepliesSent;
	}
	NotifyStateChanged();
	return true;
}

void FSimulatedRcp1Camera::OnTick()
{
	std::vector<std::string> Ids;
	{
		std::lock_guard Lock(StateMutex);
		// Copied so that the sends happen without the lock held.
		Ids = UpdateIds;
	}
	for (const std::string& Id : Ids)
	{
		// Each tick sends every listed id; ids with no value are skipped without a log line.
		SendValueLine('G', Id);
	}
}

std::chrono::nanoseconds FSimulatedRcp1Camera::GetTickInterval() const
{
	std::lock_guard Lock(StateMutex);
	if (UpdatesPerSecond <= 0.0)
	{
		return std::chrono::nanoseconds{0};
	}
	// For example, 50 updates per second gives an interval of 20,000,000 ns.
	return std::chrono::nanoseconds{static_cast<std::int64_t>(1e9 / UpdatesPerSecond)};
}
