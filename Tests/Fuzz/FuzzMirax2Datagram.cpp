// Feeds arbitrary bytes to the MIRAX 2 datagram decoder as the source does with each datagram, in both of its
// forms (a JSON object; a line record, chosen by any 0xF3 byte). Beyond "no crash, no UB", it checks:
// - no subject is handed out for a datagram that is not decoded;
// - every frame holds finite values only, and the property count of its kind;
// - each subject name ends with its kind's suffix;
// - a line record's focal pair does not depend on whether the sensor is usable: with a zero sensor width the
//   record gives nothing, while JSON datagrams give the same subjects either way;
// - the line parser alone gives a record exactly when the decoder's line path does, with finite numbers.

#include "LiveLinkLensTypes.h"
#include "MIRAX2DatagramDecoder.h"
#include "MIRAX2LineRecord.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Roles/LiveLinkCameraTypes.h"
#include "UObject/UObjectGlobals.h"
#include "VantrelSubjectSettings.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
	// 1 MiB: the source's receive buffer, the largest datagram it reads.
	constexpr size_t MaxInputSize = 1 << 20;

	void Require(bool bCondition)
	{
		if (!bCondition)
		{
			__builtin_trap();
		}
	}

	bool Finite(double Value)
	{
		return std::isfinite(Value);
	}

	void RequireFiniteFrame(const FMIRAX2Subject& Subject)
	{
		const FLiveLinkBaseFrameData* Base = Subject.FrameData.GetBaseData();
		Require(Base != nullptr);
		for (float Value : Base->PropertyValues)
		{
			Require(Finite(Value));
		}
		if (const FLiveLinkCameraFrameData* Camera = Subject.FrameData.Cast<FLiveLinkCameraFrameData>())
		{
			Require(Finite(Camera->FocalLength) && Finite(Camera->Aperture) && Finite(Camera->FocusDistance));
			const FVector Location = Camera->Transform.GetTranslation();
			const FQuat Rotation = Camera->Transform.GetRotation();
			Require(Finite(Location.X) && Finite(Location.Y) && Finite(Location.Z));
			Require(Finite(Rotation.X) && Finite(Rotation.Y) && Finite(Rotation.Z) && Finite(Rotation.W));
		}
		if (const FLiveLinkLensFrameData* Lens = Subject.FrameData.Cast<FLiveLinkLensFrameData>())
		{
			Require(Finite(Lens->FxFy.X) && Finite(Lens->FxFy.Y) && Finite(Lens->PrincipalPoint.X) && Finite(Lens->PrincipalPoint.Y));
			for (float Value : Lens->DistortionParameters)
			{
				Require(Finite(Value));
			}
		}
	}

	void RequireShape(const FMIRAX2Subject& Subject)
	{
		const int32 Properties = Subject.FrameData.GetBaseData()->PropertyValues.Num();
		switch (Subject.Kind)
		{
		case EMIRAX2SubjectKind::LineLens:
			Require(Properties == 29);
			Require(Subject.FrameData.Cast<FLiveLinkLensFrameData>()->DistortionParameters.Num() == 3);
			break;
		case EMIRAX2SubjectKind::Encoders:
			Require(Properties == 0 && Subject.Name.EndsWith(TEXT(" Encoders"), ESearchCase::CaseSensitive));
			break;
		case EMIRAX2SubjectKind::Lens:
			Require(Properties == 0 && Subject.Name.EndsWith(TEXT(" Lens"), ESearchCase::CaseSensitive));
			break;
		case EMIRAX2SubjectKind::CameraTransform:
			Require(Properties == 6);
			break;
		case EMIRAX2SubjectKind::Controller:
			Require(Properties == 7 && Subject.Name.EndsWith(TEXT(" Controller"), ESearchCase::CaseSensitive));
			break;
		default:
			Require(false);
		}
	}

	struct FDecoded
	{
		EMIRAX2DatagramResult Result;
		std::vector<FMIRAX2Subject> Subjects;
	};

	FDecoded Decode(const uint8_t* Data, size_t Size, const FSensorData& Sensor)
	{
		FDecoded Out;
		Out.Result = FMIRAX2DatagramDecoder::Decode(Data, static_cast<int32>(Size), Sensor,
			[&Out](FMIRAX2Subject&& Subject) { Out.Subjects.push_back(MoveTemp(Subject)); });
		return Out;
	}

	bool Initialise()
	{
		// The decoder's malformed-timecode warnings would otherwise flood the output.
		GLog->SetStandardErrorEnabled(false);
		ProcessNewlyLoadedUObjects();
		return true;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	static const bool bInitialised = Initialise();
	(void)bInitialised;
	if (Size > MaxInputSize)
	{
		return 0;
	}

	const bool bLineRecord = std::memchr(Data, 0xF3, Size) != nullptr;
	const FSensorData Sensor;
	const FDecoded Decoded = Decode(Data, Size, Sensor);
	if (Decoded.Result != EMIRAX2DatagramResult::Decoded)
	{
		Require(Decoded.Subjects.empty());
	}
	for (const FMIRAX2Subject& Subject : Decoded.Subjects)
	{
		Require((Subject.Kind == EMIRAX2SubjectKind::LineLens) == bLineRecord);
		RequireFiniteFrame(Subject);
		RequireShape(Subject);
	}
	Require(Decoded.Subjects.size() <= (bLineRecord ? 1u : 4u));

	FSensorData ZeroWidth;
	ZeroWidth.SensorSize.X = 0.0;
	const FDecoded WithZeroWidth = Decode(Data, Size, ZeroWidth);
	if (bLineRecord)
	{
		Require(WithZeroWidth.Result != EMIRAX2DatagramResult::Decoded && WithZeroWidth.Subjects.empty());
		Require((WithZeroWidth.Result == EMIRAX2DatagramResult::ShortLine) == (Decoded.Result == EMIRAX2DatagramResult::ShortLine));

		// One character per byte, zeros included, as the source makes the text.
		FString Text;
		TArray<TCHAR>& Chars = Text.GetCharArray();
		Chars.SetNumUninitialized(static_cast<int32>(Size) + 1);
		for (size_t Index = 0; Index < Size; ++Index)
		{
			Chars[static_cast<int32>(Index)] = static_cast<TCHAR>(Data[Index]);
		}
		Chars[static_cast<int32>(Size)] = TEXT('\0');
		const TOptional<FMIRAX2LineRecord> Record = ParseMIRAX2Line(Text);
		Require(Record.IsSet() == (Decoded.Result != EMIRAX2DatagramResult::ShortLine));
		if (Record.IsSet())
		{
			for (float Number : Record->Numbers)
			{
				Require(Finite(Number));
			}
			Require(Finite(Record->FrameRate));
		}
	}
	else
	{
		Require(WithZeroWidth.Result == Decoded.Result && WithZeroWidth.Subjects.size() == Decoded.Subjects.size());
		for (size_t Index = 0; Index < Decoded.Subjects.size(); ++Index)
		{
			Require(WithZeroWidth.Subjects[Index].Name.Equals(Decoded.Subjects[Index].Name, ESearchCase::CaseSensitive));
		}
	}
	return 0;
}
