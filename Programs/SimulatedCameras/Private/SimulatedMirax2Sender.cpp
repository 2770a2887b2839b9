/*
 * Sends the simulated camera's state as UDP datagrams. Each round can carry one JSON datagram,
 * holding the selected encoder, distortion, transform and controller objects, and a
 * comma-separated line record, both built from the latest FSimCameraValues. Start accepts only a
 * loopback or multicast IPv4 destination, opens a connected socket and starts SendLoop on its own
 * thread. The setters change Values, Objects, Names and Rate under Mutex, and SendRound copies
 * them under the same lock, so a round never sees a half-applied update. Stop wakes and joins the
 * thread before it closes the socket.
 */
#include "SimulatedCameras/SimulatedMirax2Sender.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
	/** The sensor this sender describes: Super 35, in millimetres. */
	constexpr double SensorWidth = 24.89;
	// The sensor size sets fx and fy, the field of view, the image heights and the reported
	// sensorSize.
	constexpr double SensorHeight = 14.0;
	/** Raw encoder readings count in these steps per unit of the mapped value. */
	constexpr double RawCountsPerUnit = 1000.0;
	/** The camera dollies this far (centimetres) and pans this far (degrees) over a period. */
	constexpr double DollyRange = 200.0;
	constexpr double PanRangeDegrees = 30.0;
	// Over each period the dolly runs as a sine of ±DollyRange/2, so ±100 cm, and the pan as a
	// sine of ±30°.
	constexpr double MovePeriodSeconds = 20.0;
	/** Longest the sending thread sleeps before it looks at the clock and its settings again. */
	constexpr std::chrono::milliseconds LongestSleep{10};
	/** More rounds than this falling due at once (a stalled thread) are skipped, not sent in a burst. */
	constexpr double MostRoundsBehind = 1000.0;

	constexpr double Pi = 3.14159265358979323846;

	std::string Number(double Value)
	{
		char Text[40];
		// This prints up to nine significant digits with no trailing zeros, so 50 gives "50" and
		// 0.1 gives "0.1"; the buffer is ample for any %.9g double.
		std::snprintf(Text, sizeof(Text), "%.9g", Value);
		return Text;
	}

	std::string Quoted(const std::string& Text)
	{
		std::string Out = "\"";
		for (const char Char : Text)
		{
			const unsigned char Byte = static_cast<unsigned char>(Char);
			if (Char == '"' || Char == '\\')
			{
				Out += '\\';
				Out += Char;
			}
			else if (Byte < 0x20)
			{
				char Escape[8];
				std::snprintf(Escape, sizeof(Escape), "\\u%04x", Byte);
				Out += Escape;
			}
			else
			{
				Out += Char;
			}
		}
		return Out + "\"";
	}

	std::string TimecodeText(const FSimTimecode& Timecode)
	{
		char Text[32];
		// Each field is two digits wide, as in 01:02:03:04; a value above 99 widens its field.
		std::snprintf(Text, sizeof(Text), "%02d:%02d:%02d:%02d", Timecode.Hours, Timecode.Minutes, Timecode.Seconds, Timecode.Frames);
		return Text;
	}

	/** The send time, ISO 8601 in UTC to the millisecond. */
	std::string Timestamp()
	{
		const auto Now = std::chrono::system_clock::now();
		const std::time_t Seconds = std::chrono::system_clock::to_time_t(Now);
		// The millisecond part comes from the epoch count modulo 1000.
		const long Millis = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Now.time_since_epoch()).count() % 1000);
		std::tm Utc{};
		// gmtime_r writes into a local tm rather than shared storage, which matters on the sending
		// thread.
		gmtime_r(&Seconds, &Utc);
		char Text[64];
		std::snprintf(Text, sizeof(Text), "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ",
			Utc.tm_year + 1900, Utc.tm_mon + 1, Utc.tm_mday, Utc.tm_hour, Utc.tm_min, Utc.tm_sec, Millis);
		return Text;
	}

	/** Seconds the timecode has run since its start hour: what drives the camera's move. */
	double RunningSeconds(const FSimCameraValues& Values)
	{
		const FSimTimecode& Timecode = Values.Timecode;
		const double Rate = Values.TimecodeRate > 0 ? Values.TimecodeRate : 1;
		// Example: 01:00:10:12 at 24 fps gives 3600 + 10 + 12/24 = 3610.5 s. A rate of zero or
		// less is taken as 1.
		return (Timecode.Hours % 24) * 3600.0 + Timecode.Minutes * 60.0 + Timecode.Seconds + Timecode.Frames / Rate;
	}

	/** One JSON object's members, written compactly in the order added. */
	class FJsonMembers
	{
	public:
		FJsonMembers& Add(const char* Key, const std::string& RawValue)
		{
			// The first member opens the brace and later ones add a comma. RawValue goes in as-is,
			// so it must already be valid JSON.
			Text += Text.empty() ? "{" : ",";
			Text += Quoted(Key) + ":" + RawValue;
			return *this;
		}
		FJsonMembers& AddNumber(const char* Key, double Value) { return Add(Key, Number(Value)); }
		FJsonMembers& AddString(const char* Key, const std::string& Value) { return Add(Key, Quoted(Value)); }
		FJsonMembers& AddNumbers(const char* Key, std::initializer_list<double> Values)
		{
			std::string Array = "[";
			for (const double Value : Values)
			{
				// A size above 1 means at least one number already follows the "[".
				Array += (Array.size() > 1 ? "," : "") + Number(Value);
			}
			return Add(Key, Array + "]");
		}
		// An object with no members closes as {}.
		std::string Close() const { return Text.empty() ? "{}" : Text + "}"; }

	private:
		std::string Text;
	};

	/** The lens values both lens forms carry, in their units: the focal length over the sensor, three radial terms. */
	struct FLensModel
	{
		double Fx;
		double Fy;
		double K1;
		double K2;
		double K3;
	};

	FLensModel LensModelFor(const FSimCameraValues& Values)
	{
		// Wide lenses barrel more: the radial terms shrink as the focal length grows.
		const double Wideness = 24.0 / Values.FocalLength;
		// Example at 24 mm: Wideness is 1, fx is 24 / 24.89 ≈ 0.964, fy is 24 / 14 ≈ 1.714 and K1
		// is -0.08. At 48 mm, Wideness is 0.5 and K1 is -0.04.
		return {Values.FocalLength / SensorWidth, Values.FocalLength / SensorHeight, -0.08 * Wideness, 0.012 * Wideness, -0.001 * Wideness};
	}

	std::string EncoderData(const FSimCameraValues& Values, const FSimMirax2Names& Names)
	{
		// Raw counts are the mapped value times 1000, rounded, so 35.5 mm gives 35500.
		return FJsonMembers()
			.AddString("cameraName", Names.Camera)
			.AddNumber("focalLengthMapped", Values.FocalLength)
			.AddNumber("focalLengthRaw", std::round(Values.FocalLength * RawCountsPerUnit))
			.AddNumber("focusMapped", Values.FocusDistance())
			.AddNumber("focusRaw", std::round(Values.FocusDistance() * RawCountsPerUnit))
			.AddNumber("irisMapped", Values.Iris)
			.AddNumber("irisRaw", std::round(Values.Iris * RawCountsPerUnit))
			.AddNumber("frameRate", Values.TimecodeRate)
			.AddString("timecode", TimecodeText(Values.Timecode))
			.AddString("timestamp", Timestamp())
			.AddString("type", "encoder_data")
			.Close();
	}

	std::string DistortionData(const FSimCameraValues& Values, const FSimMirax2Names& Names)
	{
		const FLensModel Lens = LensModelFor(Values);
		return FJsonMembers()
			.AddString("cameraName", Names.Camera)
			.AddNumbers("fXfY", {Lens.Fx, Lens.Fy})
			.AddNumbers("principalPoint", {0.5, 0.5})
			.AddNumbers("distortionParameters", {Lens.K1, Lens.K2, Lens.K3})
			.AddNumber("focalLengthMapped", Values.FocalLength)
			.AddNumber("focalLengthRaw", std::round(Values.FocalLength * RawCountsPerUnit))
			.AddNumber("irisMapped", Values.Iris)
			.AddNumber("irisRaw", std::round(Values.Iris * RawCountsPerUnit))
			.AddNumber("focusMapped", Values.FocusDistance())
			.AddNumber("focusRaw", std::round(Values.FocusDistance() * RawCountsPerUnit))
			.AddNumber("frameRate", Values.TimecodeRate)
			.AddString("timecode", TimecodeText(Values.Timecode))
			.Close();
	}

	std::string CameraTransformData(const FSimCameraValues& Values, const FSimMirax2Names& Names)
	{
		// A slow dolly along X and a pan about Z, as a tracked camera on set moves.
		const double Phase = 2.0 * Pi * std::fmod(RunningSeconds(Values), MovePeriodSeconds) / MovePeriodSeconds;
		const double Pan = PanRangeDegrees * Pi / 180.0 * std::sin(Phase);
		return FJsonMembers()
			.AddString("cameraName", Names.Camera)
			.AddNumber("whiteBalance", Values.WhiteBalance)
			.AddNumber("tint", Values.Tint)
			.AddNumber("ISO", Values.Iso)
			.AddNumber("shutter", Values.ShutterAngle)
			.AddNumber("focalLengthRaw", Values.FocalLength)
			.AddNumber("irisRaw", Values.Iris)
			.AddNumber("focusRaw", Values.FocusDistance())
			.AddNumber("frameRate", Values.TimecodeRate)
			.Add("dropFrame", "false")
			.AddNumbers("position", {DollyRange / 2.0 * std::sin(Phase), 0.0, 150.0})
			.AddNumbers("orientation", {0.0, 0.0, std::sin(Pan / 2.0), std::cos(Pan / 2.0)})
			.AddNumbers("sensorSize", {SensorWidth, SensorHeight})
			.AddString("timecode", TimecodeText(Values.Timecode))
			.Close();
	}

	std::string ControllerData(const FSimCameraValues& Values, const FSimMirax2Names& Names)
	{
		// The operator holds record on button 1, rides the iris with the trigger and the tint on the pad.
		return FJsonMembers()
			.AddString("controllerName", Names.Controller)
			.AddNumber("button1", Values.bRecording ? 1 : 0)
			.AddNumber("button2", 0)
			.AddNumber("button3", 0)
			.AddNumber("trigger", (Values.Iris - 2.0) / 9.0)
			.AddNumber("touchpadPressed", Values.Tint != 0.0 ? 1 : 0)
			.AddNumber("touchpadX", Values.Tint / 3.0)
			.AddNumber("touchpadY", 0.0)
			.AddNumber("frameRate", Values.TimecodeRate)
			.AddString("timecode", TimecodeText(Values.Timecode))
			.Close();
	}

	/** A text field of the line record: a comma or an empty text would shift every later field. */
	std::string LineText(const std::string& Text)
	{
		// An empty text becomes "-" and commas become spaces, so "A,B" becomes "A B".
		std::string Out = Text.empty() ? "-" : Text;
		for (char& Char : Out)
		{
			Char = Char == ',' ? ' ' : Char;
		}
		return Out;
	}
}

bool FSimMirax2Objects::Parse(const std::string& Text, FSimMirax2Objects& Out)
{
	FSimMirax2Objects Result;
	// Encoder is cleared here, so only the words named turn flags on; every other flag starts from
	// FSimMirax2Objects' own defaults.
	Result.bEncoder = false;
	std::size_t Start = 0;
	// The <= lets a trailing empty word after a final comma be read, and then rejected. Example:
	// "json,line" sets all four JSON objects plus the line record, the same as "all".
	while (Start <= Text.size())
	{
		const std::size_t Comma = Text.find(',', Start);
		const std::string Word = Text.substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start);
		const bool bAll = Word == "all";
		const bool bJson = bAll || Word == "json";
		if (bJson || Word == "encoder") { Result.bEncoder = true; }
		if (bJson || Word == "distortion") { Result.bDistortion = true; }
		if (bJson || Word == "transform") { Result.bCameraTransform = true; }
		if (bJson || Word == "controller") { Result.bController = true; }
		if (bAll || Word == "line") { Result.bLineRecord = true; }
		// Any unrecognised word, the empty one included, fails the whole parse and leaves Out
		// unchanged.
		if (!bJson && Word != "encoder" && Word != "distortion" && Word != "transform" && Word != "controller" && Word != "line")
		{
			return false;
		}
		if (Comma == std::string::npos)
		{
			break;
		}
		Start = Comma + 1;
	}
	Out = Result;
	return true;
}

std::string FSimulatedMirax2Sender::MakeJsonDatagram(const FSimCameraValues& Values, const FSimMirax2Objects& Objects, const FSimMirax2Names& Names)
{
	// With no JSON object selected this returns empty, and SendRound then sends no JSON datagram.
	if (!Objects.AnyJson())
	{
		return std::string();
	}
	FJsonMembers Root;
	if (Objects.bEncoder) { Root.Add("encoder_data", EncoderData(Values, Names)); }
	if (Objects.bDistortion) { Root.Add("distortion_data", DistortionData(Values, Names)); }
	if (Objects.bCameraTransform) { Root.Add("camera_transform_data", CameraTransformData(Values, Names)); }
	if (Objects.bController) { Root.Add("controller_data", ControllerData(Values, Names)); }
	return Root.Close();
}

std::string FSimulatedMirax2Sender::MakeLineRecord(const FSimCameraValues& Values, const FSimMirax2Names& Names)
{
	const FLensModel Lens = LensModelFor(Values);
	const double Focus = Values.FocusDistance();
	// Example: the 24.89 mm sensor at 24 mm gives 2 × atan(0.5185) ≈ 54.8°.
	const double HorizontalFov = 2.0 * std::atan(SensorWidth / (2.0 * Values.FocalLength)) * 180.0 / Pi;

	std::string Line;
	const auto Field = [&Line](const std::string& Text) {
		Line += (Line.empty() ? "" : ",") + Text;
	};
	Field(std::string(1, static_cast<char>(LineRecordMarker)) + "MX2");                 // 0: record kind, marked
	Field(LineText(Names.Lens));                                                        // 1: lens subject
	Field(Number(Focus * 10.0));                                                        // 2: focus, in tenths
	Field(Number(Values.Iris));                                                         // 3: aperture
	Field(Number(Values.FocalLength));                                                  // 4: focal length
	Field(Number(Values.FocalLength * 0.8));                                            // 5: entrance pupil
	// The hyperfocal distance is f² / (N × c) with c = 0.03. At 50 mm and f/2.8 that is 2500 /
	// 0.084 ≈ 29762.
	Field(Number(Values.FocalLength * Values.FocalLength / (Values.Iris * 0.03)));     // 6: hyperfocal
	Field(Number(Values.FocusNear));                                                    // 7: close focus
	Field(Number(Values.FocusFar));                                                     // 8: far focus
	Field(Number(HorizontalFov));                                                       // 9: horizontal field of view
	for (int Index = 0; Index < 7; ++Index)                                             // 10-16: image heights
	{
		// Seven heights, evenly spaced out to half the sensor width: 1.778 up to 12.445.
		Field(Number(SensorWidth / 2.0 * (Index + 1) / 7.0));
	}
	for (int Index = 0; Index < 7; ++Index)                                             // 17-23: shading
	{
		// Shading falls in steps of 0.04, from 1.0 down to 0.76.
		Field(Number(1.0 - 0.04 * Index));
	}
	Field(Number(Lens.K1));                                                             // 24: K1
	Field(Number(Lens.K2));                                                             // 25: K2
	Field(Number(0.0001));                                                              // 26: P1
	Field(Number(-0.0001));                                                             // 27: P2
	Field(Number(Lens.K3));                                                             // 28: K3
	Field(Number(0.0));                                                                 // 29: K4
	Field(Number(0.0));                                                                 // 30: K5
	Field(Number(0.0));                                                                 // 31: K6
	Field(Number(0.5));                                                                 // 32: Cx
	Field(Number(0.5));                                                                 // 33: Cy
	Field(TimecodeText(Values.Timecode));                                               // 34: timecode
	Field("1");                                                                         // 35: flag
	Field(Number(Values.TimecodeRate));                                                 // 36: frame rate
	Field("SIM-0001");                                                                  // 37-40: lens data
	Field("SimPrime");
	Field("1.0");
	Field("end");
	return Line;
}

FSimulatedMirax2Sender::~FSimulatedMirax2Sender()
{
	Stop();
}

bool FSimulatedMirax2Sender::Start(const std::string& InAddress, std::uint16_t InPort)
{
	in_addr Parsed{};
	// inet_pton returns 1 only for a valid dotted IPv4 address.
	if (inet_pton(AF_INET, InAddress.c_str(), &Parsed) != 1)
	{
		Log("not an IPv4 address: " + InAddress);
		return false;
	}
	const std::uint32_t HostOrder = ntohl(Parsed.s_addr);
	const bool bLoopback = (HostOrder >> 24) == 127;
	const bool bMulticast = (HostOrder >> 28) == 0xE;
	if (!bLoopback && !bMulticast)
	{
		// Traffic stays on this machine: nothing goes to an address another machine could have.
		Log("sends only to 127.0.0.0/8 or a multicast group, not to " + InAddress);
		return false;
	}

	// SOCK_CLOEXEC keeps the socket from being inherited across exec.
	Socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	if (Socket < 0)
	{
		Log(std::string("socket: ") + std::strerror(errno));
		return false;
	}
	if (bMulticast)
	{
		// TTL 0: the system hands each datagram to this host's members and sends it out of no interface.
		const unsigned char TimeToLive = 0;
		// Loop must be on: with a TTL of 0, delivery to this host's members is the only delivery
		// there is.
		const unsigned char Loop = 1;
		if (setsockopt(Socket, IPPROTO_IP, IP_MULTICAST_TTL, &TimeToLive, sizeof(TimeToLive)) != 0
			|| setsockopt(Socket, IPPROTO_IP, IP_MULTICAST_LOOP, &Loop, sizeof(Loop)) != 0)
		{
			Log(std::string("multicast options: ") + std::strerror(errno));
			close(Socket);
			Socket = -1;
			return false;
		}
	}
	sockaddr_in Destination{};
	Destination.sin_family = AF_INET;
	Destination.sin_port = htons(InPort);
	Destination.sin_addr = Parsed;
	// Connected, so every send goes there and an unreachable port shows up as an error on a later send.
	if (connect(Socket, reinterpret_cast<const sockaddr*>(&Destination), sizeof(Destination)) != 0)
	{
		Log(std::string("connect: ") + std::strerror(errno));
		close(Socket);
		Socket = -1;
		return false;
	}

	// These members are set only once every step has succeeded; each failure path above leaves
	// Socket at -1.
	Address = InAddress;
	Port = InPort;
	bGroup = bMulticast;
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		// Clearing bStopping before the thread starts lets a sender that was stopped earlier run
		// again.
		bStopping = false;
	}
	Thread = std::thread([this] { SendLoop(); });
	Log("sending to " + Address + ":" + std::to_string(Port));
	return true;
}

void FSimulatedMirax2Sender::Stop()
{
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		// bStopping is set under Mutex before the notify, so SendLoop cannot miss the wake between
		// checking it and waiting.
		bStopping = true;
	}
	Wake.notify_all();
	if (Thread.joinable())
	{
		Thread.join();
	}
	// The socket is closed only after the join, so SendRaw on the sending thread never uses a
	// descriptor that has been closed.
	if (Socket >= 0)
	{
		close(Socket);
		Socket = -1;
	}
}

std::uint16_t FSimulatedMirax2Sender::GetLocalPort() const
{
	sockaddr_in Local{};
	socklen_t Length = sizeof(Local);
	// connect bound an ephemeral local port, and this reports it; the result is 0 when no socket
	// is open.
	if (Socket < 0 || getsockname(Socket, reinterpret_cast<sockaddr*>(&Local), &Length) != 0)
	{
		return 0;
	}
	return ntohs(Local.sin_port);
}

void FSimulatedMirax2Sender::SetObjects(const FSimMirax2Objects& InObjects)
{
	std::lock_guard<std::mutex> Lock(Mutex);
	Objects = InObjects;
}

void FSimulatedMirax2Sender::SetNames(const FSimMirax2Names& InNames)
{
	std::lock_guard<std::mutex> Lock(Mutex);
	Names = InNames;
}

void FSimulatedMirax2Sender::ApplyCameraValues(const FSimCameraValues& InValues)
{
	std::lock_guard<std::mutex> Lock(Mutex);
	Values = InValues;
}

void FSimulatedMirax2Sender::SetRate(double InRoundsPerSecond)
{
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		// A zero rate pauses sending. The notify wakes a paused or sleeping loop so it takes up
		// the new rate at once.
		Rate = InRoundsPerSecond > 0.0 ? InRoundsPerSecond : 0.0;
	}
	Wake.notify_all();
}

void FSimulatedMirax2Sender::SetLogSink(std::function<void(const std::string&)> InSink)
{
	std::lock_guard<std::mutex> Lock(Mutex);
	LogSink = std::move(InSink);
}

void FSimulatedMirax2Sender::Log(const std::string& Line) const
{
	// The sink is copied under the lock and called outside it, so a sink that calls back into the
	// setters does not block on Mutex.
	std::function<void(const std::string&)> Sink;
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		Sink = LogSink;
	}
	if (Sink)
	{
		Sink(Line);
	}
}

bool FSimulatedMirax2Sender::SendRaw(const std::string& Bytes)
{
	// A short send counts as a failure. MSG_NOSIGNAL stops a socket error from raising SIGPIPE.
	if (Socket < 0 || send(Socket, Bytes.data(), Bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(Bytes.size()))
	{
		return false;
	}
	++DatagramsSent;
	return true;
}

bool FSimulatedMirax2Sender::SendRound()
{
	std::string Json;
	std::string LineRecord;
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		// Text is built under the lock and sent after it is released, so the setters never wait on
		// the network.
		Json = MakeJsonDatagram(Values, Objects, Names);
		if (Objects.bLineRecord)
		{
			LineRecord = MakeLineRecord(Values, Names);
		}
	}
	bool bSent = true;
	if (!Json.empty())
	{
		// Both sends are attempted even if the first one fails; the result is false if either
		// failed.
		bSent &= SendRaw(Json);
	}
	if (!LineRecord.empty())
	{
		bSent &= SendRaw(LineRecord);
	}
	return bSent;
}

void FSimulatedMirax2Sender::SendLoop()
{
	using FClock = std::chrono::steady_clock;
	FClock::time_point RateStart = FClock::now();
	double RateInUse = 0.0;
	double RoundsSent = 0.0;
	std::unique_lock<std::mutex> Lock(Mutex);
	while (!bStopping)
	{
		// A new rate restarts the schedule from now, so the count of rounds due begins again at
		// zero.
		if (Rate != RateInUse)
		{
			RateInUse = Rate;
			RateStart = FClock::now();
			RoundsSent = 0.0;
		}
		if (RateInUse <= 0.0)
		{
			// A paused loop waits with no timeout until SetRate or Stop notifies it; a spurious
			// wake simply loops back to the checks.
			Wake.wait(Lock);
			continue;
		}

		// Every round due by now goes out; a thread that fell far behind skips ahead instead of flooding.
		const double Due = std::chrono::duration<double>(FClock::now() - RateStart).count() * RateInUse;
		// Example: at 100 rounds per second, after a 15 s stall with RoundsSent at 200, Due is
		// 1700. The gap of 1500 exceeds 1000, so RoundsSent jumps to 1700 and at most one round
		// follows.
		if (Due - RoundsSent > MostRoundsBehind)
		{
			RoundsSent = std::floor(Due);
		}
		// This sends until RoundsSent reaches Due. Example: with Due 10.4 and RoundsSent 8, three
		// rounds go out and RoundsSent ends at 11.
		while (RoundsSent < Due && !bStopping)
		{
			// SendRound takes Mutex itself, so the lock is released around it.
			Lock.unlock();
			SendRound();
			Lock.lock();
			RoundsSent += 1.0;
		}
		const auto NextRound = RateStart + std::chrono::duration_cast<FClock::duration>(std::chrono::duration<double>(RoundsSent / RateInUse));
		// The loop sleeps until the next round falls due, but never longer than LongestSleep, so
		// the clock and the settings are checked again at least that often.
		Wake.wait_until(Lock, std::min(NextRound, FClock::now() + LongestSleep));
	}
}
