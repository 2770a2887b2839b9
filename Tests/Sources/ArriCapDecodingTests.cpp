// Copyright Vantrel. All Rights Reserved.

// The ARRI CAP source's decoding on bytes alone: a source whose camera refuses the connection, fed
// packets built here, read back through the Live Link client.

#include "ArriCapLiveLinkSource.h"
#include "CapProtocol.h"
#include "LogCapture.h"
#include "SourceTestFixture.h"
#include "SimulatedCameras/SimulatedArriCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <vector>

using namespace SourceTest;

namespace
{
	// A tiny CAP writer: each helper returns the bytes it stands for, big-endian.
	FBytes U16(uint16 Value)
	{
		return { uint8(Value >> 8), uint8(Value) };
	}

	FBytes U32(uint32 Value)
	{
		return { uint8(Value >> 24), uint8(Value >> 16), uint8(Value >> 8), uint8(Value) };
	}

	// Type word, then the 32 bits: type 5 (int32), 6 (uint32) or 7 (float32).
	FBytes Int32Value(int32 Value) { return Cat({ U16(CapProtocol::ValueTypeS4), U32(uint32(Value)) }); }
	FBytes UInt32Value(uint32 Value) { return Cat({ U16(CapProtocol::ValueTypeU4), U32(Value) }); }
	FBytes Float32Value(float Value) { return Cat({ U16(CapProtocol::ValueTypeF4), U32(std::bit_cast<uint32>(Value)) }); }
	FBytes UInt16Value(uint16 Value) { return Cat({ U16(CapProtocol::ValueTypeU2), U16(Value) }); }

	// Header (body length, byte4 1, byte5 1, command), then the body.
	FBytes Message(uint16 Command, const FBytes& Body)
	{
		return Cat({ U32(uint32(Body.size())), { 0x01, 0x01 }, U16(Command), Body });
	}

	// Command 0x0000: the variable id as a type-4 value, then its value.
	FBytes Event(uint16 Id, const FBytes& Value)
	{
		return Message(CapProtocol::CommandVariableEvent, Cat({ UInt16Value(Id), Value }));
	}

	// The state every conversion case starts from, one value per pushed field.
	const FBytes Baseline = Cat({
		Event(0x53, Int32Value(800)),
		Event(0x51, UInt32Value(5600)),
		Event(0x52, Float32Value(0.5f)),
		Event(0x63, Float32Value(90.0f)),
		Event(0x82, Int32Value(15000)),
		Event(0x83, Int32Value(4000)),
		Event(0x84, Int32Value(50000)),
		Event(0x40, UInt32Value(0)),
	});

	// The pushed value each variable lands in.
	enum class EField { Iso, ColorTemperature, Tint, ExposureAngle, FocusDistance, Aperture, Zoom, Record };

	float FieldOf(const FLiveLinkCameraFrameData& Frame, EField Field)
	{
		switch (Field)
		{
		case EField::Iso: return Frame.PropertyValues[Iso];
		case EField::ColorTemperature: return Frame.PropertyValues[ColorTemperature];
		case EField::Tint: return Frame.PropertyValues[Tint];
		case EField::ExposureAngle: return Frame.PropertyValues[ExposureAngle];
		case EField::FocusDistance: return Frame.FocusDistance;
		case EField::Aperture: return Frame.Aperture;
		case EField::Zoom: return Frame.FocalLength;
		case EField::Record: return Frame.PropertyValues[Record];
		}
		return 0.0f;
	}

	bool SameFrameValues(const FLiveLinkCameraFrameData& A, const FLiveLinkCameraFrameData& B)
	{
		return A.FocalLength == B.FocalLength && A.Aperture == B.Aperture && A.FocusDistance == B.FocusDistance
			&& A.PropertyValues == B.PropertyValues;
	}

	struct FConversionCase
	{
		const char* Name;
		FBytes Packet;
		EField Field;
		float Expected;
	};

	const FConversionCase ConversionCases[] = {
		{"FocusBelowZeroClamped", Event(0x82, Int32Value(-20)), EField::FocusDistance, 0.0f},
		{"FocusInTenths", Event(0x82, Int32Value(12345)), EField::FocusDistance, 1234.5f},
		{"ZoomInWholeThousandths", Event(0x84, Int32Value(24999)), EField::Zoom, 24.0f},
		{"ZoomTruncatedTowardZero", Event(0x84, Int32Value(-1500)), EField::Zoom, -1.0f},
		{"IrisBelowOneStopIsOne", Event(0x83, Int32Value(949)), EField::Aperture, 1.0f},
		{"IrisRoundsUpToOneStop", Event(0x83, Int32Value(950)), EField::Aperture, 1.0f},
		{"IrisRoundsDown", Event(0x83, Int32Value(2949)), EField::Aperture, 1.4142135f},
		{"IrisRoundsUp", Event(0x83, Int32Value(2950)), EField::Aperture, 2.0f},
		{"IrisAtEightThousand", Event(0x83, Int32Value(8000)), EField::Aperture, 11.313708f},
		{"StateBitZeroWins", Event(0x40, UInt32Value(3)), EField::Record, 1.0f},
		{"StateBitOne", Event(0x40, UInt32Value(2)), EField::Record, 3.0f},
		{"StateOtherBits", Event(0x40, UInt32Value(4)), EField::Record, 0.0f},
		{"ColorTemperatureUnsigned", Event(0x51, UInt32Value(0xFFFFFFFFu)), EField::ColorTemperature, 4294967296.0f},
		{"IsoSigned", Event(0x53, Int32Value(-1)), EField::Iso, -1.0f},
		{"IsoAllBitsAsUnsignedType", Event(0x53, UInt32Value(0xFFFFFFFFu)), EField::Iso, -1.0f},
		{"TintFloatBits", Event(0x52, Float32Value(-2.5f)), EField::Tint, -2.5f},
		{"ExposureAngleFloatDegreesUnscaled", Event(0x63, Float32Value(172.8f)), EField::ExposureAngle, 172.8f},
	};
}

class ArriCapDecoding : public FSourceTestBase
{
protected:
	void SetUp() override
	{
		FSourceTestBase::SetUp();
		ASSERT_TRUE(Camera.StartRefusing(0));
		Source = MakeShared<FArriCapLiveLinkSource>(LoopbackEndpoint(Camera.GetPort()), FString(TEXT("secret")));
		const FGuid Guid = Client->AddSource(Source);
		Key = FLiveLinkSubjectKey(Guid, FName(*FString::Printf(TEXT("ARRI@127.0.0.1:%d"), Camera.GetPort())));
		// Once the connect has failed the receive thread is gone: the test alone drives the source.
		ASSERT_TRUE(WaitUntil([this] { return StatusOf(*Source) == "Error Connecting"; }));
	}

	void TearDown() override
	{
		Source.Reset();
		FSourceTestBase::TearDown();
	}

	// One read decoded as the game thread does it, and the frame in which the client applies the push.
	void Feed(const FBytes& Bytes)
	{
		Source->HandleReceivedData(MakePacket(Bytes));
		RunFrame();
	}

	int64 Frames() const
	{
		return Client->GetNumFramesReceived(Key);
	}

	FLiveLinkCameraFrameData Frame() const
	{
		FLiveLinkCameraFrameData Out;
		EXPECT_TRUE(GetCameraFrame(Key, Out));
		return Out;
	}

	FSimulatedArriCamera Camera;
	TSharedPtr<FArriCapLiveLinkSource> Source;
	FLiveLinkSubjectKey Key;
};

TEST_F(ArriCapDecoding, ConversionsOfEachVariable)
{
	for (const FConversionCase& Case : ConversionCases)
	{
		SCOPED_TRACE(Case.Name);
		Feed(Baseline);
		const int64 FramesBefore = Frames();
		Feed(Case.Packet);
		EXPECT_EQ(Frames(), FramesBefore + 1);
		EXPECT_FLOAT_EQ(FieldOf(Frame(), Case.Field), Case.Expected);
	}
}

TEST_F(ArriCapDecoding, EveryFrameCarriesTheEightValuesInOrder)
{
	// One value so far: the others are still 0, but all eight are there.
	Feed(Event(0x52, Float32Value(-2.5f)));
	FLiveLinkCameraFrameData First = Frame();
	ASSERT_EQ(First.PropertyValues.Num(), PropertyCount);
	EXPECT_EQ(First.PropertyValues, TArray<float>({ 0, 0, 0, 0, 0, 0, -2.5f, 0 }));

	Feed(Baseline);
	const FLiveLinkCameraFrameData Full = Frame();
	EXPECT_EQ(Full.PropertyValues, TArray<float>({ 800, 5600, 0, 0, 90, 0, 0.5f, 0 }));
	EXPECT_EQ(Full.FocalLength, 50.0f);
	EXPECT_FLOAT_EQ(Full.Aperture, 2.828427f);
	EXPECT_EQ(Full.FocusDistance, 1500.0f);
	EXPECT_EQ(MetaData(Full, TEXT("name")), "ARRI@127.0.0.1:" + std::to_string(Camera.GetPort()));

	FLiveLinkCameraStaticData Static;
	ASSERT_TRUE(GetCameraStaticData(Key, Static));
	ExpectCameraStaticData(Static);
}

// Variables that carry nothing pushed, or that are not the exposure angle: no value moves, but the packet
// still pushes the last known values.
TEST_F(ArriCapDecoding, IgnoredVariablesChangeNothingButStillPush)
{
	const struct
	{
		const char* Name;
		FBytes Packet;
	} Cases[] = {
		{"0x68", Event(0x68, UInt32Value(77))},
		{"0x78", Event(0x78, UInt32Value(77))},
		{"0x65 is not the exposure angle", Event(0x65, Float32Value(172.8f))},
		{"an id never subscribed", Event(0x99, Int32Value(5))},
		{"a login greeting", Message(CapProtocol::CommandLoginRequired, {})},
		{"an event without its value", Message(CapProtocol::CommandVariableEvent, UInt16Value(0x53))},
		{"an event with a byte-string value", Event(0x53, Cat({ U16(CapProtocol::ValueTypeBytes), U32(4), { 1, 2, 3, 4 } }))},
	};
	Feed(Baseline);
	const FLiveLinkCameraFrameData Before = Frame();
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const int64 FramesBefore = Frames();
		Feed(Case.Packet);
		EXPECT_EQ(Frames(), FramesBefore + 1);
		EXPECT_TRUE(SameFrameValues(Frame(), Before));
	}
}

TEST_F(ArriCapDecoding, RefusedPasswordEndsThePacketWithoutPush)
{
	CreateEngine();
	Feed(Baseline);
	const int64 FramesBefore = Frames();

	// Result 0 (type 4), then an ISO event in the same read.
	Feed(Cat({ Message(CapProtocol::CommandPassword, UInt16Value(0)), Event(0x53, Int32Value(1600)) }));
	EXPECT_EQ(Frames(), FramesBefore);

	const TArray<FScreenMessageString> Messages = GEngine->GetOnScreenDebugMessages();
	ASSERT_EQ(Messages.Num(), 1);
	EXPECT_EQ(Narrow(Messages[0].ScreenMessage), "CAP Wrong Password");
	EXPECT_EQ(Messages[0].DisplayColor, FColor::Red);
	EXPECT_EQ(Messages[0].TimeToDisplay, 15.0f);
	EXPECT_EQ(StatusOf(*Source), "Wrong Password");

	// The next packet pushes again, and the event after the refusal was never applied.
	Feed(Event(0x68, UInt32Value(0)));
	EXPECT_EQ(Frames(), FramesBefore + 1);
	EXPECT_EQ(Frame().PropertyValues[Iso], 800.0f);
}

// The reads of one batch are decoded each as its own packet, and the batch pushes once: a refusal ends
// its own read only, so a greeting read after it still starts a new login.
TEST_F(ArriCapDecoding, BatchDecodesEachReadOnItsOwnAndPushesOnce)
{
	CreateEngine();
	Feed(Baseline);
	const int64 FramesBefore = Frames();

	const FBatch Refused({ Cat({ Message(CapProtocol::CommandPassword, UInt16Value(0)), Event(0x53, Int32Value(1600)) }) });
	Source->HandleReceivedBatch(Refused.Batch);
	RunFrame();
	EXPECT_EQ(Frames(), FramesBefore) << "a batch of one refused read pushes nothing";

	const FBatch Reads({
		Event(0x84, Int32Value(24999)),
		Cat({ Message(CapProtocol::CommandPassword, UInt16Value(0)), Event(0x53, Int32Value(1600)) }),
		Cat({ Message(CapProtocol::CommandLoginRequired, {}), Event(0x52, Float32Value(-2.5f)) }) });
	Source->HandleReceivedBatch(Reads.Batch);
	RunFrame();
	EXPECT_EQ(Frames(), FramesBefore + 1);
	const FLiveLinkCameraFrameData After = Frame();
	EXPECT_EQ(After.FocalLength, 24.0f);
	EXPECT_EQ(After.PropertyValues[Iso], 800.0f) << "the event after the refusal, in its read, is not applied";
	EXPECT_EQ(After.PropertyValues[Tint], -2.5f) << "the next read is";
}

TEST_F(ArriCapDecoding, AcceptedPasswordGoesOnWithThePacket)
{
	CreateEngine();
	Feed(Cat({ Message(CapProtocol::CommandPassword, UInt16Value(1)), Event(0x53, Int32Value(1600)) }));
	EXPECT_EQ(Frame().PropertyValues[Iso], 1600.0f);
	EXPECT_EQ(GEngine->GetOnScreenDebugMessages().Num(), 0);
}

TEST_F(ArriCapDecoding, MalformedMessageCostsOnlyItself)
{
	FTestLog Log;
	// Body of 6 bytes: the id, then a type-5 value whose 4 bytes are missing.
	const FBytes Malformed = { 0x00, 0x00, 0x00, 0x06, 0x01, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x53, 0x00, 0x05 };
	const int64 FramesBefore = Frames();

	Feed(Cat({ Event(0x53, Int32Value(1600)), Malformed, Event(0x84, Int32Value(24999)) }));

	EXPECT_EQ(Frames(), FramesBefore + 1);
	const FLiveLinkCameraFrameData After = Frame();
	EXPECT_EQ(After.PropertyValues[Iso], 1600.0f);
	EXPECT_EQ(After.FocalLength, 24.0f);
	EXPECT_EQ(Log.CountContaining(TEXT("Malformed CAP message")), 1);
}

// Regression: a message announced larger than the receive buffer lost the framing for the rest of the connection.
TEST_F(ArriCapDecoding, OversizedMessageIsSkippedExactlyWithOneLogLine)
{
	FTestLog Log;
	// A variable event of 1 MiB + 1 body bytes, which arrive over several reads: none of them is held.
	const uint32 BodyLength = CapProtocol::MaxMessageSize + 1;
	FBytes Oversized = Cat({ U32(BodyLength), { 0x01, 0x01 }, U16(CapProtocol::CommandVariableEvent), UInt16Value(0x53), Int32Value(7) });
	Oversized.resize(CapProtocol::HeaderSize + BodyLength, 0x00);
	const FBytes Stream = Cat({ Event(0x53, Int32Value(1600)), Oversized, Event(0x52, Float32Value(-2.5f)), Event(0x84, Int32Value(24999)) });

	const int64 FramesBefore = Frames();
	constexpr size_t ReadBytes = 256 * 1024;
	for (size_t Offset = 0; Offset < Stream.size(); Offset += ReadBytes)
	{
		Feed(FBytes(Stream.begin() + Offset, Stream.begin() + std::min(Stream.size(), Offset + ReadBytes)));
	}

	const FLiveLinkCameraFrameData After = Frame();
	EXPECT_EQ(After.PropertyValues[Iso], 1600.0f) << "nothing of the skipped message is applied";
	EXPECT_EQ(After.PropertyValues[Tint], -2.5f);
	EXPECT_EQ(After.FocalLength, 24.0f);
	EXPECT_EQ(Frames(), FramesBefore + int64((Stream.size() + ReadBytes - 1) / ReadBytes)) << "every read still pushes";
	EXPECT_EQ(Log.CountContaining(TEXT("is larger than")), 1);
	EXPECT_EQ(Log.CountContaining(TEXT("Malformed")), 0);
	EXPECT_EQ(Log.CountContaining(TEXT("skipped to the next message")), 0);
}

TEST_F(ArriCapDecoding, MessageFillingTheReceiveBufferIsKept)
{
	FTestLog Log;
	// Header and body make exactly 1 MiB: an id, then one byte-string value of the rest.
	const uint32 BodyLength = CapProtocol::MaxMessageSize - CapProtocol::HeaderSize;
	const uint32 StringLength = BodyLength - 4 - 6;
	FBytes Largest = Cat({ U32(BodyLength), { 0x01, 0x01 }, U16(CapProtocol::CommandVariableEvent), UInt16Value(0x53), U16(CapProtocol::ValueTypeBytes), U32(StringLength) });
	Largest.resize(CapProtocol::MaxMessageSize, 0xAB);

	Feed(Cat({ Largest, Event(0x53, Int32Value(1600)) }));
	EXPECT_EQ(Log.CountContaining(TEXT("is larger than")), 0);
	EXPECT_EQ(Log.CountContaining(TEXT("Malformed")), 0);
	EXPECT_EQ(Frame().PropertyValues[Iso], 1600.0f);
}

// Message 500 of a burst of ISO events announces a 12-byte body instead of 10: it swallows the start of
// message 501, whose header then reads as 655,617 bytes of a command no camera sends.
TEST_F(ArriCapDecoding, CorruptLengthInMidStreamCostsOneMessageAndOneLogLine)
{
	FTestLog Log;
	FBytes Burst;
	for (int32 Index = 1; Index <= 1000; ++Index)
	{
		const FBytes Body = Cat({ UInt16Value(0x53), Int32Value(Index) });
		const uint32 Announced = Index == 500 ? uint32(Body.size()) + 2 : uint32(Body.size());
		Burst = Cat({ Burst, U32(Announced), { 0x01, 0x01 }, U16(CapProtocol::CommandVariableEvent), Body });
	}
	FBytes Later;
	for (int32 Index = 1001; Index <= 1200; ++Index)
	{
		Later = Cat({ Later, Event(0x53, Int32Value(Index)) });
	}

	// The ISO of every frame the client is handed, to show no value the camera never sent.
	std::vector<float> Seen;
	const FDelegateHandle Handle = Client->OnLiveLinkSubjectFrameDataAdded().AddLambda(
		[&](const FLiveLinkSubjectKey&, TSubclassOf<ULiveLinkRole>, const FLiveLinkFrameDataStruct& Data) { Seen.push_back(Data.GetBaseData()->PropertyValues[Iso]); });

	// In reads of 7 bytes, so that the search for the next message spans reads.
	for (size_t Offset = 0; Offset < Burst.size(); Offset += 7)
	{
		Feed(FBytes(Burst.begin() + Offset, Burst.begin() + std::min(Burst.size(), Offset + 7)));
	}
	Feed(Later);

	EXPECT_EQ(Frame().PropertyValues[Iso], 1200.0f);
	// Each frame shows a value the camera sent (or the 0 of a camera not heard yet), never 501, which was lost.
	EXPECT_FALSE(Seen.empty());
	for (const float Iso : Seen)
	{
		EXPECT_TRUE(Iso >= 0.0f && Iso <= 1200.0f && Iso != 501.0f && Iso == float(int32(Iso))) << Iso;
	}
	EXPECT_EQ(Log.CountContaining(TEXT("skipped to the next message")), 1);
	EXPECT_EQ(Log.CountContaining(TEXT("16 bytes were skipped")), 1);
	EXPECT_EQ(Log.CountContaining(TEXT("does not speak CAP")), 0);
	Client->OnLiveLinkSubjectFrameDataAdded().Remove(Handle);
}

// Regression: a float NaN or infinity, or an iris raw value whose aperture overflows, reached Live Link.
TEST_F(ArriCapDecoding, ValuesThatAreNotFiniteAreNotStored)
{
	FTestLog Log;
	const struct
	{
		const char* Name;
		FBytes Packet;
		EField Field;
	} Cases[] = {
		{"iris at the int32 limit", Event(0x83, Int32Value(0x7FFFFFFF)), EField::Aperture},
		{"iris beyond the float range", Event(0x83, Int32Value(300000)), EField::Aperture},
		{"tint NaN", Event(0x52, Cat({ U16(CapProtocol::ValueTypeF4), U32(0x7FC00000) })), EField::Tint},
		{"tint signalling NaN", Event(0x52, Cat({ U16(CapProtocol::ValueTypeF4), U32(0xFF800001) })), EField::Tint},
		{"exposure angle +inf", Event(0x63, Cat({ U16(CapProtocol::ValueTypeF4), U32(0x7F800000) })), EField::ExposureAngle},
		{"exposure angle -inf", Event(0x63, Cat({ U16(CapProtocol::ValueTypeF4), U32(0xFF800000) })), EField::ExposureAngle},
		{"float bits under an integer type", Event(0x52, UInt32Value(0x7F800000)), EField::Tint},
	};
	Feed(Baseline);
	const FLiveLinkCameraFrameData Before = Frame();
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const int64 FramesBefore = Frames();
		Feed(Case.Packet);
		EXPECT_EQ(Frames(), FramesBefore + 1) << "the read still pushes the last known values";
		const FLiveLinkCameraFrameData After = Frame();
		EXPECT_EQ(FieldOf(After, Case.Field), FieldOf(Before, Case.Field));
		EXPECT_TRUE(SameFrameValues(After, Before));
	}
	EXPECT_EQ(Log.CountContaining(TEXT("not a finite number")), 1);

	// The largest finite float still goes through.
	Feed(Event(0x52, Float32Value(std::numeric_limits<float>::max())));
	EXPECT_EQ(Frame().PropertyValues[Tint], std::numeric_limits<float>::max());
}

// A peer that answers in another protocol: the first bytes of the stream are not a CAP header.
TEST_F(ArriCapDecoding, StreamOfAnotherProtocolIsAProtocolErrorAndPushesNothing)
{
	FTestLog Log;
	Feed(Text("#$EXT:G:ISO:800\n#$EXT:G:TINT:1000\n"));
	EXPECT_EQ(StatusOf(*Source), "Protocol Error");
	EXPECT_EQ(Narrow(FTextInspector::GetKey(Source->GetSourceStatus()).Get(FString())), "SourceStatus_ProtocolError");
	EXPECT_EQ(Frames(), 0);
	EXPECT_TRUE(Client->GetSubjects(true, true).IsEmpty());

	// Nothing later is believed, CAP or not.
	Feed(Baseline);
	Feed(Text("#$EXT:G:ISO:800\n"));
	EXPECT_EQ(Frames(), 0);
	EXPECT_EQ(Log.CountContaining(TEXT("does not speak CAP")), 1);
}

TEST_F(ArriCapDecoding, MessagesSplitAtEveryByteDecodeAsWhole)
{
	// Sets the three values the stream below changes to 7, so a cut that decodes nothing shows.
	const FBytes Reset = Cat({ Event(0x53, Int32Value(7)), Event(0x63, Float32Value(7.0f)), Event(0x84, Int32Value(7000)) });
	const FBytes Stream = Cat({
		Event(0x53, Int32Value(1600)),         // bytes 0 to 17
		Event(0x63, Float32Value(172.8f)),     // bytes 18 to 35
		Message(CapProtocol::CommandLoginRequired, {}),  // bytes 36 to 43: an empty body
		Event(0x84, Int32Value(24999)),        // bytes 44 to 61
	});
	ASSERT_EQ(Stream.size(), 62u);

	for (size_t Cut = 1; Cut < Stream.size(); ++Cut)
	{
		SCOPED_TRACE(::testing::Message() << "cut after byte " << Cut);
		Feed(Reset);
		const int64 FramesBefore = Frames();

		// The first part applies exactly the messages it holds whole.
		Feed(FBytes(Stream.begin(), Stream.begin() + Cut));
		FLiveLinkCameraFrameData Partial = Frame();
		EXPECT_EQ(Partial.PropertyValues[Iso], Cut >= 18 ? 1600.0f : 7.0f);
		EXPECT_EQ(Partial.PropertyValues[ExposureAngle], Cut >= 36 ? 172.8f : 7.0f);
		EXPECT_EQ(Partial.FocalLength, 7.0f);

		Feed(FBytes(Stream.begin() + Cut, Stream.end()));
		EXPECT_EQ(Frames(), FramesBefore + 2);
		const FLiveLinkCameraFrameData Whole = Frame();
		EXPECT_EQ(Whole.PropertyValues[Iso], 1600.0f);
		EXPECT_EQ(Whole.PropertyValues[ExposureAngle], 172.8f);
		EXPECT_EQ(Whole.FocalLength, 24.0f);
	}
}

TEST_F(ArriCapDecoding, PacketAfterStopIsDropped)
{
	Feed(Baseline);
	const int64 FramesBefore = Frames();
	Source->Stop();
	Feed(Event(0x53, Int32Value(1600)));
	EXPECT_EQ(Frames(), FramesBefore);
}
