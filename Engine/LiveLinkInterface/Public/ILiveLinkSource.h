// ILiveLinkSource: what the Live Link client asks of a source of subject data.
#pragma once

#include "CoreMinimal.h"
#include "Templates/SubclassOf.h"
#include "LiveLinkSourceSettings.h"

class ILiveLinkClient;
// Defined with the property system (UObject/UnrealType.h), which a source that reads its members includes.
struct FPropertyChangedEvent;

/**
 * A source of Live Link subjects. The client owns it through a shared pointer, hands it the client and its
 * guid (ReceiveClient), then its settings object (InitializeSettings), calls Update on the game thread every
 * tick, and, once the source was removed, calls RequestSourceShutdown on the game thread once per tick until
 * it returns true, then releases its reference.
 * The source pushes data from any thread through ILiveLinkClient's *_AnyThread functions.
 */
class LIVELINKINTERFACE_API ILiveLinkSource
{
public:
	virtual ~ILiveLinkSource() = default;

	/** Hands the source its client and the guid under which the client keeps it. */
	virtual void ReceiveClient(ILiveLinkClient* InClient, FGuid InSourceGuid) = 0;

	/** Hands the source the settings object the client made from GetSettingsClass(); after ReceiveClient. */
	virtual void InitializeSettings(ULiveLinkSourceSettings* Settings) {}

	/** Called on the game thread every client tick; must return quickly. */
	virtual void Update() {}

	/** Whether the source is listed in the user interface. */
	virtual bool CanBeDisplayedInUI() const { return true; }

	/** Whether the source can still deliver data. */
	virtual bool IsSourceStillValid() const = 0;

	/** Asks the source to stop; called until it returns true, then the client releases the source. */
	virtual bool RequestSourceShutdown() = 0;

	virtual FText GetSourceType() const = 0;
	virtual FText GetSourceMachineName() const = 0;
	virtual FText GetSourceStatus() const = 0;

	/** The class of the settings object the client makes for this source. */
	virtual TSubclassOf<ULiveLinkSourceSettings> GetSettingsClass() const { return ULiveLinkSourceSettings::StaticClass(); }

	UE_DEPRECATED(4.24, "Use GetSettingsClass instead.")
	virtual UClass* GetCustomSettingsClass() const { return GetSettingsClass().Get(); }

	/** Called after the user changed a property of the source's settings object. */
	virtual void OnSettingsChanged(ULiveLinkSourceSettings* Settings, const FPropertyChangedEvent& PropertyChangedEvent) {}

	/** Text shown when the pointer rests on the source in the user interface. */
	virtual FText GetSourceToolTip() const { return FText(); }
};
