// Copyright Vantrel. All Rights Reserved.

// What every source shares: settings handling, validity and shutdown.

#include "ArriCapLiveLinkSource.h"
#include "CameraSourceBase.h"
#include "LiveLinkSourceSettings.h"
#include "UObject/UnrealType.h"
#include "VantrelSubjectSettings.h"

#include <gtest/gtest.h>

namespace
{
	// A source with no transport, so the settings rules can be seen without a camera.
	class FSettingsProbeSource : public FCameraSourceBase
	{
	public:
		FSettingsProbeSource()
			: FCameraSourceBase(FSourceTexts())
		{
		}

		virtual uint32 Run() override { return 0; }

		void Encounter(const TCHAR* Subject) { EncounteredSubjects.Add(FName(Subject)); }
		int32 NumEncountered() const { return EncounteredSubjects.Num(); }
	};

	FPropertyChangedEvent MakeChange(EPropertyChangeType::Type ChangeType)
	{
		FProperty* Property = UVantrelSubjectSettings::StaticClass()->FindPropertyByName(TEXT("SensorSize"));
		return FPropertyChangedEvent(Property, ChangeType);
	}
}

TEST(SourceFrame, OwnSettingsChangeForgetsEncounteredSubjectsOnlyWhenFinal)
{
	FSettingsProbeSource Source;
	UVantrelSubjectSettings* Settings = NewObject<UVantrelSubjectSettings>();
	Source.InitializeSettings(Settings);
	Source.Encounter(TEXT("Cam Lens"));

	Source.OnSettingsChanged(Settings, MakeChange(EPropertyChangeType::Interactive));
	EXPECT_EQ(Source.NumEncountered(), 1) << "a drag in progress keeps the subjects";

	Source.OnSettingsChanged(NewObject<UVantrelSubjectSettings>(), MakeChange(EPropertyChangeType::ValueSet));
	EXPECT_EQ(Source.NumEncountered(), 1) << "another source's settings are not ours";

	Source.OnSettingsChanged(Settings, FPropertyChangedEvent(nullptr, EPropertyChangeType::ValueSet));
	EXPECT_EQ(Source.NumEncountered(), 1) << "a change without a property is no change";

	Source.OnSettingsChanged(Settings, MakeChange(EPropertyChangeType::ValueSet));
	EXPECT_EQ(Source.NumEncountered(), 0);
}

TEST(SourceFrame, SettingsOfAnotherClassAreNotKept)
{
	FSettingsProbeSource Source;
	ULiveLinkSourceSettings* Foreign = NewObject<ULiveLinkSourceSettings>();
	Source.InitializeSettings(Foreign);
	Source.Encounter(TEXT("Cam Lens"));
	Source.OnSettingsChanged(Foreign, MakeChange(EPropertyChangeType::ValueSet));
	EXPECT_EQ(Source.NumEncountered(), 1);
	EXPECT_EQ(Source.GetSettingsClass().Get(), UVantrelSubjectSettings::StaticClass());
}

TEST(SourceFrame, ShutdownWithoutAThreadSucceedsAndInvalidates)
{
	FSettingsProbeSource Source;
	EXPECT_FALSE(Source.IsSourceStillValid()) << "no thread was started";
	EXPECT_TRUE(Source.RequestSourceShutdown());
	EXPECT_FALSE(Source.IsSourceStillValid());
}

TEST(SourceFrame, RunningSourceIsValidUntilShutdown)
{
	// Port 9 on loopback refuses; the source still has its socket and thread until asked to stop.
	TSharedPtr<FArriCapLiveLinkSource, ESPMode::ThreadSafe> Source =
		MakeShared<FArriCapLiveLinkSource, ESPMode::ThreadSafe>(FIPv4Endpoint(FIPv4Address::InternalLoopback, 9), TEXT("pw"));
	EXPECT_TRUE(Source->IsSourceStillValid());
	EXPECT_TRUE(Source->RequestSourceShutdown());
	EXPECT_FALSE(Source->IsSourceStillValid());
}
