// Copyright Vantrel. All Rights Reserved.

#include "VantrelDataTranslator.h"

#include "CameraProperties.h"
#include "Common/UdpSocketBuilder.h"
#include "Dom/JsonObject.h"
#include "Engine/Engine.h"
#include "IPAddress.h"
#include "MIRAX2Protocol.h"
#include "Misc/DateTime.h"
#include "NumericConversions.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "SocketSubsystem.h"
#include "Sockets.h"

#include <cmath>

namespace VantrelDataTranslatorPrivate
{
	// What the sender's socket asks for: it only sends, so a small receive buffer does.
	constexpr int32 SenderReceiveBufferSize = 1024;

	// Hops a multicast datagram may take: the studio network and one router beyond.
	constexpr uint8 MulticastTimeToLive = 2;

	// Stand-ins for values a frame holds that are not finite, which JSON cannot carry.
	constexpr double UnknownFocalLength = 9999.0;
	constexpr double UnknownFocusDistance = 1.0;
	constexpr double UnknownAperture = 1.0;

	// The timecode of a frame without one.
	constexpr const TCHAR* ZeroTimecode = TEXT("00:00:00:00");

	// How long the set-up message stays on screen, in seconds.
	constexpr float SetupMessageSeconds = 1.0f;

	double FiniteOr(float Value, double Fallback)
	{
		return std::isfinite(Value) ? static_cast<double>(Value) : Fallback;
	}

	// The "encoder_data" datagram's text, in the JSON writer's indented layout.
	FString MakeEncoderDatagram(const FLiveLinkCameraFrameData& Frame, const FString& CameraName)
	{
		using namespace MIRAX2Protocol;

		static const FName TimecodeKey(TEXT("timecode"));
		const FString* Timecode = Frame.MetaData.StringMetaData.Find(TimecodeKey);
		const double FocalLength = FiniteOr(Frame.FocalLength, UnknownFocalLength);
		const double FocusDistance = FiniteOr(Frame.FocusDistance, UnknownFocusDistance);
		const double Aperture = FiniteOr(Frame.Aperture, UnknownAperture);

		// Members in the order the format lists them; each Mapped value equals its Raw one.
		const TSharedRef<FJsonObject> Encoder = MakeShared<FJsonObject>();
		Encoder->SetStringField(Key::CameraName, CameraName);
		Encoder->SetNumberField(Key::FocalLengthMapped, FocalLength);
		Encoder->SetNumberField(Key::FocalLengthRaw, FocalLength);
		Encoder->SetNumberField(Key::FocusMapped, FocusDistance);
		Encoder->SetNumberField(Key::FocusRaw, FocusDistance);
		Encoder->SetNumberField(Key::IrisMapped, Aperture);
		Encoder->SetNumberField(Key::IrisRaw, Aperture);
		Encoder->SetStringField(Key::Timestamp, FDateTime::Now().ToIso8601());
		Encoder->SetStringField(Key::Timecode, Timecode != nullptr ? *Timecode : FString(ZeroTimecode));
		Encoder->SetStringField(Key::Type, EncoderDataKey);

		const TSharedRef<FJsonObject> Root = MakeShared<FJsonObject>();
		Root->SetObjectField(EncoderDataKey, Encoder);

		FString Text;
		FJsonSerializer::Serialize(Root, TJsonWriterFactory<>::Create(&Text));
		return Text;
	}
}

FVantrelValues UVantrelDataTranslator::MakeVantrelValues(TArray<float> values)
{
	using namespace CameraProperties;

	FVantrelValues Result;
	if (values.IsValidIndex(Iso))
	{
		Result.iso = VantrelNumeric::TruncateToInt32(values[Iso]);
	}
	if (values.IsValidIndex(ColorTemperature))
	{
		Result.colorTemperature = VantrelNumeric::TruncateToInt32(values[ColorTemperature]);
	}
	if (values.IsValidIndex(Tint))
	{
		Result.tint = VantrelNumeric::TruncateToInt32(values[Tint]);
	}
	if (values.IsValidIndex(ExposureAngle))
	{
		Result.shutterSpeed = values[ExposureAngle];
	}
	if (values.IsValidIndex(Genlock) && values[Genlock] > 0.0f)
	{
		Result.syncState = true;
	}
	if (values.IsValidIndex(Record))
	{
		// Other states (3: a camera state that is neither) leave the default.
		if (values[Record] == 0.0f)
		{
			Result.recordState = false;
		}
		else if (values[Record] == 1.0f)
		{
			Result.recordState = true;
		}
	}
	return Result;
}

FVantrelValues UVantrelDataTranslator::MakeVantrelValuesFromFrameData(FLiveLinkCameraFrameData frameData)
{
	FVantrelValues Result = MakeVantrelValues(frameData.PropertyValues);
	if (const FString* Name = frameData.MetaData.StringMetaData.Find(FName(TEXT("name"))))
	{
		Result.cameraName = *Name;
	}
	return Result;
}

void UVantrelDataTranslator::BeginDestroy()
{
	if (Socket != nullptr)
	{
		Socket->Close();
		ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM)->DestroySocket(Socket);
		Socket = nullptr;
		SocketSubsystem = nullptr;
	}
	Super::BeginDestroy();
}

bool UVantrelDataTranslator::SetUpSocket(const FString& InAddress, int32 InPort, bool bInMulticast)
{
	using namespace VantrelDataTranslatorPrivate;

	// A text that does not parse leaves the endpoint as it was.
	FIPv4Endpoint::Parse(InAddress + TEXT(":") + FString::FromInt(InPort), RemoteEndpoint);
	LocalEndpoint = FIPv4Endpoint(FIPv4Address::Any, static_cast<uint16>(LocalPort));

	FUdpSocketBuilder Builder(TEXT("MIRAX2SOCKET"));
	Builder.AsNonBlocking()
		.AsReusable()
		.BoundToEndpoint(LocalEndpoint)
		.WithReceiveBufferSize(SenderReceiveBufferSize);
	if (bInMulticast)
	{
		Builder.JoinedToGroup(RemoteEndpoint.Address, FIPv4Address::Any)
			.WithMulticastLoopback()
			.WithMulticastTtl(MulticastTimeToLive);
	}
	Socket = Builder.Build();

	if (GEngine != nullptr)
	{
		GEngine->AddOnScreenDebugMessage(-1, SetupMessageSeconds, FColor::Green, bInMulticast ? TEXT("setup multicast") : TEXT("setup unicast"));
	}
	if (Socket != nullptr && Socket->GetSocketType() == SOCKTYPE_Datagram)
	{
		SocketSubsystem = ISocketSubsystem::Get(PLATFORM_SOCKETSUBSYSTEM);
	}
	return Socket != nullptr;
}

bool UVantrelDataTranslator::TranslateLiveLinkCameraToMirax(FLiveLinkCameraBlueprintData cameraData, FString IP_Address, int32 port, bool isMulticast, FString overrideCameraName)
{
	using namespace VantrelDataTranslatorPrivate;

	// The first call that makes a socket fixes the destination; later calls only send.
	if (Socket == nullptr && !SetUpSocket(IP_Address, port, isMulticast))
	{
		return false;
	}

	const FString CameraName = overrideCameraName.IsEmpty() ? MakeVantrelValuesFromFrameData(cameraData.FrameData).cameraName : overrideCameraName;
	const FString Text = MakeEncoderDatagram(cameraData.FrameData, CameraName);
	const FTCHARToUTF8 Utf8(*Text, Text.Len());
	int32 BytesSent = 0;
	return Socket->SendTo(reinterpret_cast<const uint8*>(Utf8.Get()), Utf8.Length(), BytesSent, *RemoteEndpoint.ToInternetAddr());
}
