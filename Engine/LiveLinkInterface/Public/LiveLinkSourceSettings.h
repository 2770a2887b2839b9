// ULiveLinkSourceSettings: the per-source settings object the client makes and keeps with each source.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Templates/SubclassOf.h"
#include "LiveLinkSourceFactory.h"
#include "LiveLinkTypes.h"

#include "LiveLinkSourceSettings.generated.h"

/** How the client picks the frame it evaluates from a subject's buffered frames. */
UENUM()
enum class ELiveLinkSourceMode : uint8
{
	/** The latest frame received */
	Latest,
	/** The frame nearest to the engine's time */
	EngineTime,
	/** The frame nearest to the engine's timecode */
	Timecode,
};

/** How many frames of each subject the client buffers and for how long. */
USTRUCT()
struct LIVELINKINTERFACE_API FLiveLinkSourceBufferManagementSettings
{
	GENERATED_BODY()

	/** Offset in seconds applied to engine time when the mode is EngineTime */
	UPROPERTY(EditAnywhere, Category = "Settings")
	float EngineTimeOffset = 0.0f;

	/** Frames buffered per subject */
	UPROPERTY(EditAnywhere, Category = "Settings")
	int32 MaxNumberOfFrameToBuffered = 10;

	/** Whether the last frame is kept when older frames are dropped */
	UPROPERTY(EditAnywhere, Category = "Settings")
	bool bKeepAtLeastOneFrame = true;
};

/** The settings a source's details show. Sources may name a derived class through GetSettingsClass(). */
UCLASS(MinimalAPI)
class ULiveLinkSourceSettings : public UObject
{
	GENERATED_BODY()

public:
	/** How frames are picked for evaluation */
	UPROPERTY(EditAnywhere, Category = "Settings")
	ELiveLinkSourceMode Mode = ELiveLinkSourceMode::EngineTime;

	/** Frame buffering */
	UPROPERTY(EditAnywhere, Category = "Settings", meta = (ShowOnlyInnerProperties))
	FLiveLinkSourceBufferManagementSettings BufferSettings;

	/** The text the source's factory can rebuild the source from */
	UPROPERTY(VisibleAnywhere, Category = "Settings")
	FString ConnectionString;

	/** The factory that made the source */
	UPROPERTY(VisibleAnywhere, Category = "Settings", AdvancedDisplay)
	TSubclassOf<ULiveLinkSourceFactory> Factory;

	/** Subject the source's subjects are attached to */
	UPROPERTY(EditAnywhere, Category = "Settings")
	FLiveLinkSubjectName ParentSubject;
};
