/*
 * Simulates the camera side of a CAP connection. It holds a table of variables keyed by id,
 * answers keep-alive, challenge, password and subscribe messages, and sends rounds of variable
 * events. OnBytesReceived feeds bytes to Reader, records each complete message and passes it to
 * HandleMessage. Once a client has subscribed and a positive rate is set, OnTick sends a round,
 * spaced by GetTickInterval. All shared state is guarded by StateMutex, which is released before
 * any write to the socket. Changes are followed by NotifyStateChanged, and the locked getters
 * return copies.
 */
#include "SimulatedCameras/SimulatedArriCamera.h"

#include <openssl/evp.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

namespace
{
	/** Challenge length when none is fixed; a real camera hands out 16 bytes. */
	constexpr std::size_t RandomChallengeBytes = 16;
	/** An MD5 digest. */
	constexpr std::size_t DigestBytes = 16;
	/** Bounds the message log of a long benchmark run; later messages are still handled, just not kept. */
	constexpr std::size_t MaxRecordedMessages = 100000;
	/** Flood events per write: 72 KiB, about what a loopback socket buffer takes at once. */
	constexpr std::size_t FloodBatchEvents = 4096;

	// Formats a 16-bit word as "0x" and four lowercase hex digits, for example 135 gives "0x0087".
	// The eight-byte buffer holds those six characters and the terminator.
	std::string HexWord(std::uint16_t Value)
	{
		char Text[8];
		std::snprintf(Text, sizeof(Text), "0x%04x", Value);
		return Text;
	}

	/** A signed 32-bit value's bits, as CAP carries them. */
	std::uint32_t Int32Bits(double Value)
	{
		// Rounds to the nearest integer, narrows it to int32 and reinterprets it as unsigned, so
		// -1.4 becomes -1 and is sent as 0xFFFFFFFF.
		return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(Value)));
	}

	// Uses OpenSSL's one-shot EVP_Digest with MD5. It returns true only when the call succeeds and
	// writes exactly 16 bytes.
	bool ComputeMd5(const std::vector<std::uint8_t>& Bytes, std::uint8_t (&OutDigest)[DigestBytes])
	{
		unsigned int Length = 0;
		return EVP_Digest(Bytes.data(), Bytes.size(), OutDigest, &Length, EVP_md5(), nullptr) == 1
			&& Length == DigestBytes;
	}
}

// Float variables hold the bit pattern of their value, and integer variables hold the plain value.
// Focus is in tenths of a millimetre and zoom in thousandths. Iris follows the linear scale of
// ApplyCameraValues: T2.828 gives 1000 * (1 + 2 * 1.5) = 4000.
std::vector<FSimCapVariable> FSimulatedArriCamera::DefaultVariables()
{
	using namespace SimCap;
	return {
		{VariableCameraState, TypeUInt32, 0},                                      // not recording
		{VariableColourTemperature, TypeUInt32, 5600},
		{VariableTint, TypeFloat32, std::bit_cast<std::uint32_t>(0.0f)},
		{VariableExposureIndex, TypeInt32, 800},
		{VariableExposureAngle, TypeFloat32, std::bit_cast<std::uint32_t>(180.0f)},
		{0x68, TypeUInt32, 0},
		{0x78, TypeUInt32, 0},
		{VariableFocusDistance, TypeInt32, 15000},                                 // 1500 mm
		{VariableIris, TypeInt32, 4000},                                           // T2.8
		{VariableZoom, TypeInt32, 50000},                                          // 50 mm
	};
}

FSimulatedArriCamera::FSimulatedArriCamera(FSimulatedArriCameraConfig InConfig)
	: Config(std::move(InConfig))
{
	for (const FSimCapVariable& Variable : DefaultVariables())
	{
		// If an id appears twice, the later entry replaces the earlier one.
		Variables[Variable.Id] = Variable;
	}
}

FSimulatedArriCamera::~FSimulatedArriCamera()
{
	// Stops the server side while this object's members still exist.
	Stop();
}

void FSimulatedArriCamera::SetVariable(std::uint16_t Id, std::uint32_t RawBits, std::uint16_t Type)
{
	std::lock_guard Lock(StateMutex);
	// Adds the id or replaces its entry, so the next round sends these bits.
	Variables[Id] = FSimCapVariable{Id, Type, RawBits};
}

void FSimulatedArriCamera::RemoveVariable(std::uint16_t Id)
{
	std::lock_guard Lock(StateMutex);
	// The id is left out of every later round. With an empty table, SendRound sends nothing.
	Variables.erase(Id);
}

void FSimulatedArriCamera::ClearVariables()
{
	std::lock_guard Lock(StateMutex);
	Variables.clear();
}

// Converts lens and camera values to the units CAP carries: focus distance times 10, focal length
// times 1000, and iris on the linear scale. For example, T1 gives 1000 and T2 gives 1000 * (1 + 2
// * 1) = 3000. Variables not listed here keep their current values.
void FSimulatedArriCamera::ApplyCameraValues(const FSimCameraValues& Values)
{
	using namespace SimCap;
	// The iris is linear: 1000 per stop from T1, a stop being a factor of the square root of two.
	const double LinearIris = 1000.0 * (1.0 + 2.0 * std::log2(Values.Iris));
	const FSimCapVariable Changed[] = {
		{VariableColourTemperature, TypeUInt32, static_cast<std::uint32_t>(Values.WhiteBalance)},
		{VariableTint, TypeFloat32, std::bit_cast<std::uint32_t>(static_cast<float>(Values.Tint))},
		{VariableExposureIndex, TypeInt32, Int32Bits(Values.Iso)},
		{VariableExposureAngle, TypeFloat32, std::bit_cast<std::uint32_t>(static_cast<float>(Values.ShutterAngle))},
		{VariableFocusDistance, TypeInt32, Int32Bits(Values.FocusDistance() * 10.0)},
		{VariableIris, TypeInt32, Int32Bits(LinearIris)},
		{VariableZoom, TypeInt32, Int32Bits(Values.FocalLength * 1000.0)},
		{VariableCameraState, TypeUInt32, Values.bRecording ? 1u : 0u},
	};
	// The new entries are built before the lock is taken, so the lock covers only the copy into
	// the table.
	std::lock_guard Lock(StateMutex);
	for (const FSimCapVariable& Variable : Changed)
	{
		Variables[Variable.Id] = Variable;
	}
}

std::vector<FSimCapVariable> FSimulatedArriCamera::GetVariables() const
{
	std::lock_guard Lock(StateMutex);
	// The snapshot is copied under the lock, so callers can use it while the table keeps changing.
	std::vector<FSimCapVariable> Out;
	for (const auto& [Id, Variable] : Variables)
	{
		Out.push_back(Variable);
	}
	return Out;
}

void FSimulatedArriCamera::SetEventRate(double InRoundsPerSecond, bool bInRoundInOneWrite)
{
	bool bSendNow = false;
	{
		std::lock_guard Lock(StateMutex);
		// A first round is sent at once only when the rate changes from stopped to running on a
		// subscribed connection. Otherwise the next tick sends it.
		bSendNow = RoundsPerSecond <= 0.0 && InRoundsPerSecond > 0.0 && bSubscribed;
		// A zero or negative rate is stored as 0. This stops the rounds, because GetTickInterval
		// then returns zero.
		RoundsPerSecond = InRoundsPerSecond > 0.0 ? InRoundsPerSecond : 0.0;
		bRoundInOneWrite = bInRoundInOneWrite;
	}
	if (bSendNow)
	{
		SendRound();
	}
	// WakeServerThread is called in every case, after the lock is released.
	WakeServerThread();
}

bool FSimulatedArriCamera::SendVariableEvents(const std::vector<FSimCapVariable>& Events, bool bOneWrite)
{
	// Each variable becomes its own message. bOneWrite decides whether they go to WriteBuffers to
	// be written together.
	std::vector<std::vector<std::uint8_t>> Messages;
	for (const FSimCapVariable& Event : Events)
	{
		Messages.push_back(SimCap::MakeVariableEvent(Event.Id, Event.Type, Event.RawBits));
	}
	const bool bOk = WriteBuffers(Messages, bOneWrite);
	if (bOk)
	{
		std::lock_guard Lock(StateMutex);
		// EventsSent counts only events from writes that succeeded. NotifyStateChanged runs either
		// way.
		EventsSent += Events.size();
	}
	NotifyStateChanged();
	return bOk;
}

bool FSimulatedArriCamera::SendGreeting()
{
	std::vector<std::uint8_t> Body;
	{
		std::lock_guard Lock(StateMutex);
		// The greeting body is copied under the lock and sent outside it.
		Body = Config.GreetingBody;
	}
	const bool bOk = SendRaw(SimCap::MakeMessage(SimCap::CommandHello, Body));
	Log(bOk ? "greeting (0x0087) sent" : "greeting (0x0087) not sent");
	return bOk;
}

void FSimulatedArriCamera::SetPassword(const std::string& InPassword)
{
	std::lock_guard Lock(StateMutex);
	// AnswerPassword reads Config.Password for each attempt, so the new password applies from the
	// next password message.
	Config.Password = InPassword;
}

std::vector<FSimCapMessage> FSimulatedArriCamera::GetReceivedMessages() const
{
	std::lock_guard Lock(StateMutex);
	return ReceivedMessages;
}

int FSimulatedArriCamera::GetChallengeRequestCount() const
{
	std::lock_guard Lock(StateMutex);
	return ChallengeRequestCount;
}

int FSimulatedArriCamera::GetPasswordAttemptCount() const
{
	std::lock_guard Lock(StateMutex);
	return PasswordAttemptCount;
}

int FSimulatedArriCamera::GetAcceptedLoginCount() const
{
	std::lock_guard Lock(StateMutex);
	return AcceptedLoginCount;
}

int FSimulatedArriCamera::GetRejectedLoginCount() const
{
	std::lock_guard Lock(StateMutex);
	return RejectedLoginCount;
}

ESimLoginResult FSimulatedArriCamera::GetLoginResult() const
{
	std::lock_guard Lock(StateMutex);
	return LoginResult;
}

std::vector<std::uint8_t> FSimulatedArriCamera::GetLastChallenge() const
{
	std::lock_guard Lock(StateMutex);
	return LastChallenge;
}

bool FSimulatedArriCamera::IsSubscribed() const
{
	std::lock_guard Lock(StateMutex);
	return bSubscribed;
}

std::vector<std::uint16_t> FSimulatedArriCamera::GetSubscribedIds() const
{
	std::lock_guard Lock(StateMutex);
	return SubscribedIds;
}

std::vector<std::uint8_t> FSimulatedArriCamera::GetSubscribeBytes() const
{
	std::lock_guard Lock(StateMutex);
	return SubscribeBytes;
}

int FSimulatedArriCamera::GetKeepAliveCount() const
{
	std::lock_guard Lock(StateMutex);
	return static_cast<int>(KeepAliveTimes.size());
}

std::vector<FSimClock::time_point> FSimulatedArriCamera::GetKeepAliveTimes() const
{
	std::lock_guard Lock(StateMutex);
	return KeepAliveTimes;
}

std::uint64_t FSimulatedArriCamera::GetEventsSent() const
{
	std::lock_guard Lock(StateMutex);
	return EventsSent;
}

int FSimulatedArriCamera::GetProtocolErrorCount() const
{
	std::lock_guard Lock(StateMutex);
	return ProtocolErrorCount;
}

bool FSimulatedArriCamera::IsReadyForFlood() const
{
	return IsClientConnected() && IsSubscribed();
}

// Builds one buffer of Count events from a template. Each event copies the template without its
// last four bytes and then appends its own value. Values stop at the int32 maximum: FirstValue
// 2147483646 with Count 3 gives 2147483646, 2147483647 and 2147483647. EventsSent grows only when
// SendRawWaiting succeeds.
bool FSimulatedArriCamera::SendFloodMessages(std::uint64_t FirstValue, std::size_t Count)
{
	// Every event is the same 18 bytes but for its last four, the value.
	const std::vector<std::uint8_t> Event = SimCap::MakeVariableEvent(SimCap::VariableExposureIndex, SimCap::TypeInt32, 0);
	std::vector<std::uint8_t> Batch;
	Batch.reserve(Event.size() * Count);
	for (std::size_t Index = 0; Index < Count; ++Index)
	{
		const std::uint64_t Value = std::min<std::uint64_t>(FirstValue + Index, std::numeric_limits<std::int32_t>::max());
		Batch.insert(Batch.end(), Event.begin(), Event.end() - 4);
		SimCap::AppendU32(Batch, static_cast<std::uint32_t>(Value));
	}
	if (!SendRawWaiting(Batch))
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

std::size_t FSimulatedArriCamera::GetFloodBatchSize() const
{
	// 4096 events of 18 bytes each make 73728 bytes, which is 72 KiB.
	return FloodBatchEvents;
}

void FSimulatedArriCamera::OnClientConnected()
{
	// Clears partial bytes left by the previous client, so they are not joined to the new stream.
	Reader.Reset();
	bool bGreet = false;
	{
		std::lock_guard Lock(StateMutex);
		// A new client must get a challenge, log in and subscribe again. The counters and recorded
		// messages carry over from earlier connections.
		LoginResult = ESimLoginResult::None;
		bSubscribed = false;
		LastChallenge.clear();
		bGreet = Config.bGreetOnConnect;
	}
	NotifyStateChanged();
	if (bGreet)
	{
		SendGreeting();
	}
}

bool FSimulatedArriCamera::OnBytesReceived(const std::uint8_t* Data, std::size_t Size)
{
	// Reads every complete message in the buffer. It returns true once only a partial message
	// remains.
	Reader.Append(Data, Size);
	FSimCapMessage Message;
	for (;;)
	{
		const FSimCapStreamReader::EResult Result = Reader.Next(Message);
		if (Result == FSimCapStreamReader::EResult::NeedMore)
		{
			return true;
		}
		if (Result == FSimCapStreamReader::EResult::Error)
		{
			{
				std::lock_guard Lock(StateMutex);
				++ProtocolErrorCount;
			}
			NotifyStateChanged();
			Log("protocol error: announced body too long, dropping the connection");
			// False reports a framing error; the log text says the connection is dropped.
			return false;
		}
		{
			std::lock_guard Lock(StateMutex);
			// Past MaxRecordedMessages, messages are no longer recorded but are still handled.
			if (ReceivedMessages.size() < MaxRecordedMessages)
			{
				ReceivedMessages.push_back(Message);
			}
		}
		HandleMessage(Message);
		NotifyStateChanged();
	}
}

void FSimulatedArriCamera::HandleMessage(const FSimCapMessage& Message)
{
	switch (Message.Command)
	{
	case SimCap::CommandKeepAlive:
	{
		int Count = 0;
		{
			std::lock_guard Lock(StateMutex);
			if (KeepAliveTimes.size() < MaxRecordedMessages)
			{
				KeepAliveTimes.push_back(Message.ArrivedAt);
			}
			// The count reported is the number recorded, so it stops rising at the cap.
			Count = static_cast<int>(KeepAliveTimes.size());
		}
		Log("keep-alive #" + std::to_string(Count));
		break;
	}
	case SimCap::CommandChallenge:
		AnswerChallengeRequest();
		break;
	case SimCap::CommandPassword:
		AnswerPassword(Message);
		break;
	case SimCap::CommandSubscribe:
		RecordSubscription(Message);
		break;
	default:
		// Unknown commands get no reply, only a log line.
		Log("message with command " + HexWord(Message.Command) + " ignored");
		break;
	}
}

// Uses the configured fixed challenge if there is one. Otherwise it makes 16 bytes from
// random_device, keeping the low byte of each draw. The challenge is stored in LastChallenge for
// AnswerPassword to check against. The reply body is a UInt16 value of 1 followed by the challenge
// as a byte string of the configured type.
void FSimulatedArriCamera::AnswerChallengeRequest()
{
	std::vector<std::uint8_t> Challenge;
	std::uint16_t ChallengeType = SimCap::TypeBytes;
	{
		std::lock_guard Lock(StateMutex);
		++ChallengeRequestCount;
		Challenge = Config.FixedChallenge;
		ChallengeType = Config.ChallengeType;
	}
	if (Challenge.empty())
	{
		std::random_device Random;
		for (std::size_t Index = 0; Index < RandomChallengeBytes; ++Index)
		{
			Challenge.push_back(static_cast<std::uint8_t>(Random()));
		}
	}
	{
		std::lock_guard Lock(StateMutex);
		LastChallenge = Challenge;
	}

	std::vector<std::uint8_t> Body;
	SimCap::AppendNumberValue(Body, SimCap::TypeUInt16, 1);
	SimCap::AppendByteStringValue(Body, ChallengeType, Challenge);
	SendRaw(SimCap::MakeMessage(SimCap::CommandChallenge, Body));
	Log("challenge request answered: " + std::to_string(Challenge.size()) + " bytes as type " + std::to_string(ChallengeType));
}

// Password, challenge and result type are read once under the lock, so changes made meanwhile do
// not affect this attempt.
void FSimulatedArriCamera::AnswerPassword(const FSimCapMessage& Message)
{
	std::string Password;
	std::vector<std::uint8_t> Challenge;
	std::uint16_t ResultType = SimCap::TypeUInt16;
	{
		std::lock_guard Lock(StateMutex);
		++PasswordAttemptCount;
		Password = Config.Password;
		Challenge = LastChallenge;
		ResultType = Config.ResultValueType;
	}

	// The right answer is MD5 over the password bytes followed by the challenge this connection was given.
	std::vector<FSimCapValue> Values;
	const bool bParsed = SimCap::ParseValues(Message.Bytes.data() + SimCap::HeaderBytes,
		Message.Bytes.size() - SimCap::HeaderBytes, Values);
	bool bAccepted = false;
	std::uint8_t Expected[DigestBytes];
	std::vector<std::uint8_t> Joined(Password.begin(), Password.end());
	Joined.insert(Joined.end(), Challenge.begin(), Challenge.end());
	// The login is rejected unless the body parses, holds at least one value, a challenge was
	// issued on this connection, and MD5 succeeds. A password sent before any challenge is
	// therefore always rejected.
	if (bParsed && !Values.empty() && !Challenge.empty() && ComputeMd5(Joined, Expected))
	{
		const FSimCapValue& Answer = Values.front();
		// Only the first value is checked. It must be a byte string of exactly 16 bytes equal to
		// the digest.
		bAccepted = Answer.Type == SimCap::TypeBytes && Answer.Payload.size() == DigestBytes
			&& std::equal(Answer.Payload.begin(), Answer.Payload.end(), Expected);
	}

	{
		std::lock_guard Lock(StateMutex);
		LoginResult = bAccepted ? ESimLoginResult::Accepted : ESimLoginResult::Rejected;
		// The conditional selects which counter is incremented.
		++(bAccepted ? AcceptedLoginCount : RejectedLoginCount);
	}
	std::vector<std::uint8_t> Body;
	// Sends 1 for accepted and 0 for rejected, in the configured type: the bit pattern of 1.0 or
	// 0.0 for the float types, or the integer otherwise.
	SimCap::AppendNumberValue(Body, ResultType, ResultType == SimCap::TypeFloat32
		? std::bit_cast<std::uint32_t>(bAccepted ? 1.0f : 0.0f)
		: ResultType == SimCap::TypeFloat64 ? std::bit_cast<std::uint64_t>(bAccepted ? 1.0 : 0.0)
		: (bAccepted ? 1u : 0u));
	SendRaw(SimCap::MakeMessage(SimCap::CommandPassword, Body));
	Log(bAccepted ? "password accepted" : "password rejected");
}

void FSimulatedArriCamera::RecordSubscription(const FSimCapMessage& Message)
{
	std::vector<FSimCapValue> Values;
	SimCap::ParseValues(Message.Bytes.data() + SimCap::HeaderBytes, Message.Bytes.size() - SimCap::HeaderBytes, Values);
	std::vector<std::uint16_t> Ids;
	std::string IdText;
	for (const FSimCapValue& Value : Values)
	{
		// Only UInt16 values count as subscribed ids. Values of any other type are skipped.
		if (Value.Type == SimCap::TypeUInt16)
		{
			Ids.push_back(static_cast<std::uint16_t>(Value.AsBits()));
			IdText += " " + HexWord(Ids.back());
		}
	}
	bool bSendNow = false;
	{
		std::lock_guard Lock(StateMutex);
		SubscribedIds = Ids;
		SubscribeBytes = Message.Bytes;
		// A repeated subscription replaces the ids but sends no extra round. Only the first
		// subscription with a running rate sends one at once.
		bSendNow = !bSubscribed && RoundsPerSecond > 0.0;
		bSubscribed = true;
	}
	Log("subscribed to" + (IdText.empty() ? std::string(" nothing") : IdText));
	if (bSendNow)
	{
		SendRound();
	}
}

void FSimulatedArriCamera::OnTick()
{
	// Sends one full round of every variable in the table.
	SendRound();
}

std::chrono::nanoseconds FSimulatedArriCamera::GetTickInterval() const
{
	std::lock_guard Lock(StateMutex);
	if (!bSubscribed || RoundsPerSecond <= 0.0)
	{
		return std::chrono::nanoseconds{0};
	}
	// For example, 50 rounds a second gives 1e9 / 50 = 20,000,000 ns between ticks.
	return std::chrono::nanoseconds{static_cast<std::int64_t>(1e9 / RoundsPerSecond)};
}

bool FSimulatedArriCamera::SendRound()
{
	std::vector<FSimCapVariable> Round;
	bool bOneWrite = false;
	{
		std::lock_guard Lock(StateMutex);
		// The table is copied under the lock and sent after it is released.
		for (const auto& [Id, Variable] : Variables)
		{
			Round.push_back(Variable);
		}
		bOneWrite = bRoundInOneWrite;
	}
	// An empty table counts as success with nothing sent.
	return Round.empty() || SendVariableEvents(Round, bOneWrite);
}
