// "watch ... --resend SUBJECT IP PORT true|false": a camera subject re-sent as MIRAX 2 encoder datagrams by the
// plug-in's translator component, as a Blueprint that calls TranslateLiveLinkCameraToMirax with the subject's
// camera data on tick does.
#pragma once

#include "CoreMinimal.h"
#include "Roles/LiveLinkCameraTypes.h"

class UFunction;
class UObject;
struct FHostEvent;

/** What --resend asks for: TranslateLiveLinkCameraToMirax's IP_Address, port and isMulticast, for one subject. */
struct FWatchResendRequest
{
	FString Subject;
	FString Address;
	int32 Port = 0;
	bool bMulticast = false;
};

/**
 * Re-sends one camera subject: each frame of it that the client applies is handed, with the subject's static data,
 * as FLiveLinkCameraBlueprintData to TranslateLiveLinkCameraToMirax of a translator component of its own. The
 * component and its function are found through reflection and called through ProcessEvent, as a Blueprint calls
 * them. Game thread only.
 */
class FWatchResend
{
public:
	explicit FWatchResend(const FWatchResendRequest& InRequest);
	/** Destroys the component, which closes its socket. */
	~FWatchResend();

	FWatchResend(const FWatchResend&) = delete;
	FWatchResend& operator=(const FWatchResend&) = delete;

	/** Makes the component; false, with a one-line OutError, when this build has no such component or function. */
	bool Start(FString& OutError);

	/** Keeps the subject's camera static data, and re-sends each of its camera frames. */
	void OnEvent(const FHostEvent& Event);

	/** The reflected names it calls. */
	static constexpr const TCHAR* TranslatorClassName = TEXT("VantrelDataTranslator");
	static constexpr const TCHAR* FunctionName = TEXT("TranslateLiveLinkCameraToMirax");

private:
	void Resend(const FLiveLinkCameraFrameData& Frame);

	const FWatchResendRequest Request;
	const FName SubjectName;

	UObject* Translator = nullptr;
	UFunction* Function = nullptr;

	/** The subject's static data as the client last applied it. */
	FLiveLinkCameraStaticData StaticData;

	/** A failed call has been logged; later ones are not. */
	bool bReportedFailure = false;
};
