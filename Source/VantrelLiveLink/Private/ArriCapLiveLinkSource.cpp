// Copyright Vantrel. All Rights Reserved.

#include "ArriCapLiveLinkSource.h"

#include "CapMessageDecoder.h"
#include "CapMessageWriter.h"
#include "CapProtocol.h"
#include "Containers/StringConv.h"
#include "Engine/Engine.h"
#include "Misc/SecureHash.h"
#include "NumericConversions.h"
#include "VantrelLiveLinkModule.h"

#include <cmath>
#include <cstring>

#define LOCTEXT_NAMESPACE "ArriCapLiveLinkSource"

namespace ArriCapLiveLinkSourcePrivate
{
	// Unit conversions of the camera's raw variable values.
	constexpr float FocusDistanceScale = 0.1f;
	constexpr int32 ZoomDivisor = 1000;
	constexpr int32 IrisStep = 1000;
	constexpr int32 IrisRounding = 50;
	constexpr float MinimumAperture = 1.0f;

	// How long the camera's refusal of the password stays on screen.
	constexpr float WrongPasswordMessageSeconds = 15.0f;

	int64 SecondOfMinute(const FDateTime& Time)
	{
		return (Time.GetTicks() / ETimespan::TicksPerSecond) % 60;
	}
}

// Fills the table of status texts, one per status, at the index of the status's enum value, along
// with the prefix used when naming the receive thread.
FCameraSourceBase::FSourceTexts FArriCapLiveLinkSource::MakeTexts()
{
	FSourceTexts Texts;
	Texts.SourceType = LOCTEXT("ArriCapLiveLinkSourceType", "Arri CAP");
	Texts.Status[static_cast<int32>(EStatus::DeviceNotFound)] = LOCTEXT("SourceStatus_DeviceNotFound", "Device Not Found");
	Texts.Status[static_cast<int32>(EStatus::Connecting)] = LOCTEXT("SourceStatus_Receiving", "Connecting");
	Texts.Status[static_cast<int32>(EStatus::Connected)] = LOCTEXT("SourceStatus_Receiving", "Connected");
	Texts.Status[static_cast<int32>(EStatus::ErrorConnecting)] = LOCTEXT("SourceStatus_Receiving", "Error Connecting");
	Texts.Status[static_cast<int32>(EStatus::Disconnected)] = LOCTEXT("SourceStatus_Disconnected", "Disconnected");
	Texts.Status[static_cast<int32>(EStatus::InvalidAddress)] = LOCTEXT("SourceStatus_InvalidAddress", "Invalid Address");
	Texts.Status[static_cast<int32>(EStatus::ProtocolError)] = LOCTEXT("SourceStatus_ProtocolError", "Protocol Error");
	Texts.Status[static_cast<int32>(EStatus::WrongPassword)] = LOCTEXT("SourceStatus_WrongPassword", "Wrong Password");
	Texts.Status[static_cast<int32>(EStatus::Resynchronizing)] = LOCTEXT("SourceStatus_Resynchronizing", "Resynchronizing");
	Texts.ThreadNamePrefix = TEXT("ArriCap TCP Receiver ");
	return Texts;
}

// The subject name is "ARRI@" followed by the endpoint's text. The receive thread starts only when
// the socket can be built; otherwise the constructor leaves the status as it was.
FArriCapLiveLinkSource::FArriCapLiveLinkSource(FIPv4Endpoint Endpoint, FString InPassword)
	: FCameraSourceBase(MakeTexts())
	, Password(MoveTemp(InPassword))
	, SubjectName(TEXT("ARRI@") + Endpoint.ToString())
	, SubjectFName(*SubjectName)
	, Connection(Endpoint, GetStopFlag())
{
	SourceMachineName = FText::FromString(Endpoint.ToString());
	UE_LOG(ModuleLog, Warning, TEXT("Setup Arri Cap"));
	if (Connection.Build(TEXT("ArriCapSOCKET")))
	{
		SetStatus(EStatus::Connecting);
		ReceiveThread.Start(*this);
	}
}

// Runs on the receive thread. After a failed connect it returns at once. Otherwise it loops until
// stopped: it sends a keep-alive when one is due, then reads at most as many bytes as the game
// thread has room to take. The loop ends when the peer closes.
uint32 FArriCapLiveLinkSource::Run()
{
	if (!ReportConnectAttempt(Connection.Connect()))
	{
		return 0;
	}

	const auto HandOffRead = [this](const uint8* Data, int32 Num) { HandOffReceived(Data, Num); };
	while (!IsStopping())
	{
		sendKeepAliveIfDue();
		// While the game thread has not taken what waits, the camera's bytes stay in the socket.
		const int32 Room = WaitForHandOffRoom(WaitTime);
		if (Room > 0 && Connection.ReceiveOnce(WaitTime, Room, HandOffRead) == ETcpReceiveResult::Closed)
		{
			ReportDisconnected();
			break;
		}
	}
	return 0;
}

void FArriCapLiveLinkSource::sendKeepAliveIfDue()
{
	using namespace ArriCapLiveLinkSourcePrivate;

	// A keep-alive goes out whenever the clock's second of the minute differs from the second of
	// the last one sent. This gives roughly one per second, however often the loop turns.
	if (SecondOfMinute(FDateTime::Now()) != SecondOfMinute(LastKeepAliveTime))
	{
		sendKeepAlive();
		LastKeepAliveTime = FDateTime::Now();
	}
}

void FArriCapLiveLinkSource::HandleReceivedData(TSharedPtr<TArray<uint8>, ESPMode::ThreadSafe> ReceivedData)
{
	// Received data is dropped while stopping or when the pointer is null, so nothing is pushed.
	if (IsStopping() || !ReceivedData.IsValid())
	{
		return;
	}
	if (DecodeRead(ReceivedData->GetData(), ReceivedData->Num()))
	{
		PushSubject();
	}
}

void FArriCapLiveLinkSource::HandleReceivedBatch(const FReceivedBatch& InBatch)
{
	bool bPush = false;
	// DecodeRead is called before the || so that every piece is decoded. The subject is pushed
	// once for the whole batch if any piece decoded cleanly, not once per piece.
	InBatch.ForEachPiece([this, &bPush](const uint8* Data, int32 Num) { bPush = DecodeRead(Data, Num) || bPush; });
	if (bPush)
	{
		PushSubject();
	}
}

bool FArriCapLiveLinkSource::DecodeRead(const uint8* Data, int32 Num)
{
	// Once the stream has been judged not to be CAP, every later byte is ignored for the life of
	// the source.
	if (HasProtocolError())
	{
		return false;
	}

	bool bGoOn = true;
	// When a message handler returns false, bGoOn short-circuits the rest. Later messages framed
	// from the same read are then skipped, though the framer still consumes their bytes.
	Framer.Feed(Data, Num,
		[this, &bGoOn](const uint8* Message, int32 Size) { bGoOn = bGoOn && HandleMessage(Message, Size); },
		[this](const FCapFramingReport& Report) { HandleFramingReport(Report); });
	// True means the caller pushes the subject. This happens even when none of the messages
	// changed a value.
	return bGoOn && !HasProtocolError();
}

void FArriCapLiveLinkSource::PushSubject()
{
	// Only zoom, aperture and focus distance go out. The other fields that ApplyVariable stores
	// are not part of the push.
	PushCameraSubject(SubjectFName, SubjectName, CameraData.zoom, CameraData.aperture, CameraData.focusDistance);
}

void FArriCapLiveLinkSource::HandleFramingReport(const FCapFramingReport& Report)
{
	const FString Endpoint = Connection.GetEndpoint().ToString();
	switch (Report.Event)
	{
	case ECapFramingEvent::NotCap:
		// Reporting a protocol error makes DecodeRead drop everything that arrives from now on.
		ReportProtocolError();
		UE_LOG(ModuleLog, Warning, TEXT("%s does not speak CAP (its first message announces %u bytes for command 0x%04X): nothing more from it is used"),
			*Endpoint, Report.BodyLength, Report.Command);
		break;

	case ECapFramingEvent::LostSync:
	{
		// Said while it lasts; the log line comes once the stream is found again, with what it cost.
		const EStatus Current = GetStatus();
		// Only a Connected or WrongPassword status is replaced. The old status is remembered only
		// when the change actually took place, so a second LostSync during a resync does not
		// overwrite it with Resynchronizing.
		if ((Current == EStatus::Connected || Current == EStatus::WrongPassword) && ChangeStatus(Current, EStatus::Resynchronizing))
		{
			StatusBeforeLostSync = Current;
		}
		break;
	}

	case ECapFramingEvent::Resynchronized:
		// The status goes back to the one saved at LostSync, with Resynchronizing as the expected
		// current status. The log line is written either way.
		ChangeStatus(EStatus::Resynchronizing, StatusBeforeLostSync);
		UE_LOG(ModuleLog, Warning, TEXT("%s: the CAP stream lost its message boundaries; %llu bytes were skipped to the next message"),
			*Endpoint, static_cast<unsigned long long>(Report.SkippedBytes));
		break;

	case ECapFramingEvent::SkippedOversized:
		UE_LOG(ModuleLog, Warning, TEXT("%s: a CAP message of %u bytes (command 0x%04X) is larger than the %d bytes kept: skipped"),
			*Endpoint, Report.BodyLength, Report.Command, CapProtocol::MaxMessageSize);
		break;
	}
}

bool FArriCapLiveLinkSource::HandleMessage(const uint8* Data, int32 Num)
{
	TArray<FCapMessage> Messages;
	FString Error;
	// A message that fails to parse is dropped, and decoding carries on. Only the first such
	// failure on this source is logged.
	if (!ParseCapMessages(Data, Num, Messages, Error))
	{
		if (!bReportedMalformed)
		{
			UE_LOG(ModuleLog, Warning, TEXT("Malformed CAP message from %s dropped (later ones are not logged): %s"),
				*Connection.GetEndpoint().ToString(), *Error);
			bReportedMalformed = true;
		}
		return true;
	}
	for (const FCapMessage& Message : Messages)
	{
		// The first decoded message that asks to stop ends the loop, and the remaining messages of
		// this frame are not handled.
		if (!HandleDecodedMessage(Message))
		{
			return false;
		}
	}
	return true;
}

bool FArriCapLiveLinkSource::HandleDecodedMessage(const FCapMessage& Message)
{
	using namespace ArriCapLiveLinkSourcePrivate;

	switch (Message.Command)
	{
	case CapProtocol::CommandLoginRequired:
		sendChallengeRequest();
		break;

	case CapProtocol::CommandChallenge:
		// The second value is the challenge. A challenge without one, or whose value is not a byte
		// string, gets no answer.
		if (Message.Values.Num() >= 2 && Message.Values[1].IsByteString())
		{
			// The password is hashed as its UTF-8 bytes, so a non-ASCII password gives the same
			// digest as on any other side that uses UTF-8.
			FTCHARToUTF8 PasswordUtf8(*Password);
			TArray<uint8> PasswordBytes;
			PasswordBytes.Append(reinterpret_cast<const uint8*>(PasswordUtf8.Get()), PasswordUtf8.Length());
			sendPassword(Message.Values[1].Bytes, PasswordBytes);
		}
		break;

	case CapProtocol::CommandPassword:
	{
		uint32 Result = 0;
		if (Message.Values.Num() >= 1 && Message.Values[0].TryGetRaw32(Result))
		{
			// A result of 0 means the camera refused the password. Returning false stops handling
			// the rest of this read and skips its push. Later reads are still decoded.
			if (Result == 0)
			{
				SetStatus(EStatus::WrongPassword);
				if (GEngine != nullptr)
				{
					GEngine->AddOnScreenDebugMessage(-1, WrongPasswordMessageSeconds, FColor::Red, TEXT("CAP Wrong Password"));
				}
				UE_LOG(ModuleLog, Warning, TEXT("CAP Wrong Password for %s"), *Connection.GetEndpoint().ToString());
				return false;
			}
			SetStatus(EStatus::Connected);
			subscribe();
		}
		break;
	}

	case CapProtocol::CommandVariableEvent:
	{
		uint32 VariableId = 0;
		uint32 Raw = 0;
		// ApplyVariable returns false only for a value that is not finite. Because of the
		// short-circuit it runs only when both values can be read, and only the first rejected
		// value is logged.
		if (Message.Values.Num() >= 2 && Message.Values[0].TryGetRaw32(VariableId) && Message.Values[1].TryGetRaw32(Raw)
			&& !ApplyVariable(static_cast<uint16>(VariableId), Raw) && !bReportedNotFinite)
		{
			bReportedNotFinite = true;
			UE_LOG(ModuleLog, Warning, TEXT("%s sent variable 0x%04X with a value that is not a finite number (raw 0x%08X): not used (later ones are not logged)"),
				*Connection.GetEndpoint().ToString(), VariableId & 0xFFFF, Raw);
		}
		break;
	}

	default:
		break;
	}
	return true;
}

bool FArriCapLiveLinkSource::ApplyVariable(uint16 VariableId, uint32 Raw)
{
	using namespace ArriCapLiveLinkSourcePrivate;

	// The same 32 bits are read three ways, depending on the variable: unsigned (colour
	// temperature), signed, or as a float's bit pattern (tint, exposure angle).
	const int32 Signed = static_cast<int32>(Raw);
	float AsFloat = 0.0f;
	std::memcpy(&AsFloat, &Raw, sizeof(AsFloat));

	// Float bits may spell NaN or an infinity, and the iris curve leaves the float range far below
	// the int32 limit: such a value is not stored, and the field keeps the one it had.
	const auto StoreFinite = [](float& OutField, float Value)
	{
		if (!FMath::IsFinite(Value))
		{
			return false;
		}
		OutField = Value;
		return true;
	};

	switch (VariableId)
	{
	case CapProtocol::VariableColorTemperature:
		CameraData.colorTemperature = static_cast<float>(Raw);
		break;
	case CapProtocol::VariableIso:
		CameraData.iso = static_cast<float>(Signed);
		break;
	case CapProtocol::VariableTint:
		return StoreFinite(CameraData.tint, AsFloat);
	case CapProtocol::VariableExposureAngle:
		return StoreFinite(CameraData.shutterSpeed, AsFloat);
	case CapProtocol::VariableFocusDistance:
		// Negative raw values are clamped to 0 before scaling, so raw 12345 becomes 1234.5 and raw
		// -20 becomes 0.
		CameraData.focusDistance = FMath::Max(static_cast<float>(Signed), 0.0f) * FocusDistanceScale;
		break;
	case CapProtocol::VariableIris:
		// The clamp to MinimumAperture happens before the finiteness check. Infinity passes
		// through the clamp and is then refused.
		return StoreFinite(CameraData.aperture, FMath::Max(getApertureFromLinear(Signed), MinimumAperture));
	case CapProtocol::VariableZoom:
		// This is integer division, so the fraction is dropped before the conversion to float: raw
		// 24999 gives 24.
		CameraData.zoom = static_cast<float>(Signed / ZoomDivisor);
		break;
	case CapProtocol::VariableCameraState:
		CameraData.recordStatus = parseCameraState(Signed);
		break;
	default:
		break;
	}
	return true;
}

float FArriCapLiveLinkSource::getApertureFromLinear(int32 Raw)
{
	using namespace ArriCapLiveLinkSourcePrivate;

	// Computed in 64 bits: a raw value near the int32 limit must not overflow when rounded. A result
	// beyond the float range comes back as infinity, which the caller does not store.
	const int64 Stop = (static_cast<int64>(Raw) + IrisRounding) / IrisStep - 1;
	float Aperture = std::numeric_limits<float>::infinity();
	// When the double does not fit in a finite float, Aperture keeps its starting value of
	// infinity.
	VantrelNumeric::TryNarrowToFiniteFloat(std::pow(2.0, static_cast<double>(Stop) * 0.5), Aperture);
	return Aperture;
}

float FArriCapLiveLinkSource::parseCameraState(int32 Raw)
{
	// Bit 0 is checked first, so raw 3 (both bits set) reads as 1, not 3.
	if (Raw & 0x1)
	{
		return 1.0f;
	}
	if (Raw & 0x2)
	{
		return 3.0f;
	}
	return 0.0f;
}

bool FArriCapLiveLinkSource::sendKeepAlive()
{
	const TArray<uint8> Message = CapBuildKeepAlive();
	return Connection.SendAll(Message.GetData(), Message.Num());
}

bool FArriCapLiveLinkSource::sendChallengeRequest()
{
	const TArray<uint8> Message = CapBuildChallengeRequest();
	return Connection.SendAll(Message.GetData(), Message.Num());
}

bool FArriCapLiveLinkSource::sendPassword(const TArray<uint8>& Challenge, const TArray<uint8>& InPassword)
{
	// The digest covers the password bytes followed by the challenge bytes, in that order.
	// Swapping them changes the MD5.
	TArray<uint8> Joined = InPassword;
	Joined.Append(Challenge);

	uint8 Digest[CapProtocol::PasswordDigestSize];
	FMD5 Md5;
	Md5.Update(Joined.GetData(), Joined.Num());
	Md5.Final(Digest);

	const TArray<uint8> Message = CapBuildPassword(Digest);
	return Connection.SendAll(Message.GetData(), Message.Num());
}

bool FArriCapLiveLinkSource::subscribe()
{
	const TArray<uint8> Message = CapBuildSubscribe();
	return Connection.SendAll(Message.GetData(), Message.Num());
}

#undef LOCTEXT_NAMESPACE
