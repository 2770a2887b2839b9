// Drives the MIRAX 2 source's whole receive path into the Live Link client: datagrams handed to the source on the
// game thread as one batch, as the hand-off gives them, then the client's frame that applies what it pushed. One input is a few datagrams, and the
// source and client live for the whole run, so subjects, static data once per name, settings changes and the
// bound on subject names all meet fuzzed names. The input:
//   byte 0: bit 0 changes the settings first (the source then sends static data again), bits 1-2 pick the
//           sensor size (the default, a zero width, a zero height, a tiny one);
//   then up to MaxDatagrams datagrams, separated by the two bytes 00 FF.
// Beyond "no crash, no UB", it checks that every static data and frame the client applies belongs to a subject
// whose name the engine takes, is of its role's struct and holds finite values only; and that the source keeps
// within its bound of subject names.

#include "Async/TaskGraphInterfaces.h"
#include "LiveLinkClient.h"
#include "LiveLinkLensTypes.h"
#include "MIRAX2LiveLinkSource.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Roles/LiveLinkCameraTypes.h"
#include "Roles/LiveLinkRole.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"
#include "VantrelSubjectSettings.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
	// 1 MiB: the source's receive buffer, the largest datagram it reads.
	constexpr size_t MaxInputSize = 1 << 20;
	constexpr int MaxDatagrams = 8;
	constexpr uint8_t Separator[] = { 0x00, 0xFF };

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

	bool AllFinite(const FLiveLinkFrameDataStruct& Frame)
	{
		const FLiveLinkBaseFrameData* Base = Frame.GetBaseData();
		bool bFinite = Base != nullptr;
		for (int32 Index = 0; bFinite && Index < Base->PropertyValues.Num(); ++Index)
		{
			bFinite = Finite(Base->PropertyValues[Index]);
		}
		if (const FLiveLinkCameraFrameData* Camera = Frame.Cast<FLiveLinkCameraFrameData>())
		{
			const FVector Location = Camera->Transform.GetTranslation();
			const FQuat Rotation = Camera->Transform.GetRotation();
			bFinite = bFinite && Finite(Camera->FocalLength) && Finite(Camera->Aperture) && Finite(Camera->FocusDistance)
				&& Finite(Location.X) && Finite(Location.Y) && Finite(Location.Z)
				&& Finite(Rotation.X) && Finite(Rotation.Y) && Finite(Rotation.Z) && Finite(Rotation.W);
		}
		if (const FLiveLinkLensFrameData* Lens = Frame.Cast<FLiveLinkLensFrameData>())
		{
			bFinite = bFinite && Finite(Lens->FxFy.X) && Finite(Lens->FxFy.Y) && Finite(Lens->PrincipalPoint.X) && Finite(Lens->PrincipalPoint.Y);
			for (float Value : Lens->DistortionParameters)
			{
				bFinite = bFinite && Finite(Value);
			}
		}
		return bFinite;
	}

	// The client, the source and its settings, made once: as in the editor, they outlive many datagrams.
	struct FHarness
	{
		FHarness()
		{
			// The decoder's malformed-timecode warnings would otherwise flood the output.
			GLog->SetStandardErrorEnabled(false);
			ProcessNewlyLoadedUObjects();
			FTaskGraphInterface::Get().AttachToThread(ENamedThreads::GameThread);
			Source = MakeShared<FMIRAX2LiveLinkSource>(FIPv4Endpoint(FIPv4Address::InternalLoopback, 0));
			SourceGuid = Client.AddSource(Source);
			Settings = Cast<UVantrelSubjectSettings>(Client.GetSourceSettings(SourceGuid));
			Require(Settings != nullptr);
			SensorSizeProperty = UVantrelSubjectSettings::StaticClass()->FindPropertyByName(TEXT("SensorSize"));

			// Checked as the client applies them, in its frame.
			Client.OnLiveLinkSubjectStaticDataAdded().AddLambda(
				[](const FLiveLinkSubjectKey& Key, TSubclassOf<ULiveLinkRole> Role, const FLiveLinkStaticDataStruct& Static)
				{
					Require(Key.SubjectName.ToString().Len() < NAME_SIZE);
					Require(Role.Get() != nullptr && Static.GetStruct() == Role.GetDefaultObject()->GetStaticDataStruct());
				});
			Client.OnLiveLinkSubjectFrameDataAdded().AddLambda(
				[](const FLiveLinkSubjectKey& Key, TSubclassOf<ULiveLinkRole> Role, const FLiveLinkFrameDataStruct& Frame)
				{
					Require(Role.Get() != nullptr && Frame.GetStruct() == Role.GetDefaultObject()->GetFrameDataStruct());
					Require(AllFinite(Frame));
				});
		}

		FLiveLinkClient Client;
		TSharedPtr<FMIRAX2LiveLinkSource> Source;
		FGuid SourceGuid;
		UVantrelSubjectSettings* Settings = nullptr;
		FProperty* SensorSizeProperty = nullptr;
	};

	const FVector2D SensorSizes[] = { FVector2D(26.4, 14.85), FVector2D(0.0, 14.85), FVector2D(26.4, 0.0), FVector2D(1e-300, 1e-300) };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	static FHarness Harness;
	if (Size == 0 || Size > MaxInputSize)
	{
		return 0;
	}

	const uint8_t Control = Data[0];
	Harness.Settings->SensorSize.SensorSize = SensorSizes[(Control >> 1) & 3];
	if (Control & 1)
	{
		Harness.Source->OnSettingsChanged(Harness.Settings, FPropertyChangedEvent(Harness.SensorSizeProperty, EPropertyChangeType::ValueSet));
	}

	TArray<uint8> Bytes;
	TArray<int32> PieceEnds;
	const uint8_t* At = Data + 1;
	const uint8_t* const End = Data + Size;
	for (int Datagram = 0; Datagram < MaxDatagrams && At <= End; ++Datagram)
	{
		const uint8_t* Stop = At;
		while (Stop < End && !(Stop + 1 < End && Stop[0] == Separator[0] && Stop[1] == Separator[1]))
		{
			++Stop;
		}
		Bytes.Append(At, static_cast<int32>(Stop - At));
		PieceEnds.Add(Bytes.Num());
		At = Stop + sizeof(Separator);
	}
	FCameraSourceBase::FReceivedBatch Batch;
	Batch.Bytes = Bytes;
	Batch.PieceEnds = PieceEnds;
	Harness.Source->HandleReceivedBatch(Batch);
	Harness.Client.Tick();

	Require(Harness.Client.GetSubjects(true, true).Num() <= FMIRAX2LiveLinkSource::MaxSubjects);
	return 0;
}
