/*
 * Re-sends one Live Link camera subject through a translator object found by reflection. Start
 * finds the class and its non-static function by name, checks that each parameter the call fills
 * exists with the expected type, and creates the object in the transient package; a failed check
 * leaves Function null. OnEvent then keeps only events of the chosen subject: camera static data
 * is remembered, and each camera frame goes to Resend, which fills a parameter block and calls the
 * function through ProcessEvent. Only the first failed send is logged.
 */
#include "WatchResend.h"

#include "HostEngine.h"
#include "ParameterBlock.h"
#include "Roles/LiveLinkCameraRole.h"
#include "UObject/Class.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

DEFINE_LOG_CATEGORY_STATIC(LogVantrelResend, Log, All);

namespace
{
	/** The parameters TranslateLiveLinkCameraToMirax takes, by name; overrideCameraName keeps its empty default. */
	constexpr const TCHAR* CameraDataParameter = TEXT("cameraData");
	constexpr const TCHAR* AddressParameter = TEXT("IP_Address");
	constexpr const TCHAR* PortParameter = TEXT("port");
	constexpr const TCHAR* MulticastParameter = TEXT("isMulticast");
	constexpr const TCHAR* ReturnParameter = TEXT("ReturnValue");

	template <typename PropertyType>
	PropertyType* FindParameter(const UFunction& Function, const TCHAR* Name)
	{
		return CastField<PropertyType>(Function.FindPropertyByName(FName(Name)));
	}

	/** Every parameter the call fills is there, of the type it is filled as. */
	bool HasExpectedParameters(const UFunction& Function)
	{
		const FStructProperty* CameraData = FindParameter<FStructProperty>(Function, CameraDataParameter);
		return CameraData != nullptr && CameraData->Struct == FLiveLinkCameraBlueprintData::StaticStruct()
			&& FindParameter<FStrProperty>(Function, AddressParameter) != nullptr
			&& FindParameter<FIntProperty>(Function, PortParameter) != nullptr
			&& FindParameter<FBoolProperty>(Function, MulticastParameter) != nullptr
			&& FindParameter<FBoolProperty>(Function, ReturnParameter) != nullptr;
	}

	/** A subject of the camera role, or of a role built on it (a lens). */
	bool IsCameraRole(const FHostEvent& Event)
	{
		return Event.Role.Get() != nullptr && Event.Role.Get()->IsChildOf(ULiveLinkCameraRole::StaticClass());
	}
}

FWatchResend::FWatchResend(const FWatchResendRequest& InRequest)
	: Request(InRequest)
	// The engine takes no name of NAME_SIZE characters or more (the command line refuses such a subject first).
	, SubjectName(InRequest.Subject.Len() < NAME_SIZE ? FName(*InRequest.Subject) : FName())
{
}

FWatchResend::~FWatchResend()
{
	// Translator is null when Start failed or never ran.
	if (Translator != nullptr)
	{
		Translator->ConditionalBeginDestroy();
	}
}

bool FWatchResend::Start(FString& OutError)
{
	UClass* Class = FindFirstObject<UClass>(TranslatorClassName);
	Function = Class != nullptr ? Class->FindFunctionByName(FName(FunctionName)) : nullptr;
	// The parameter check has to pass before anything is created, because Resend dereferences
	// every FindParameter result without testing it.
	if (Function == nullptr || Function->HasAnyFunctionFlags(FUNC_Static) || !HasExpectedParameters(*Function))
	{
		OutError = FString::Printf(TEXT("--resend needs %s.%s, which this build does not have"), TranslatorClassName, FunctionName);
		Function = nullptr;
		return false;
	}
	Translator = NewObject<UObject>(GetTransientPackage(), Class);
	return Translator != nullptr;
}

void FWatchResend::OnEvent(const FHostEvent& Event)
{
	// A subject name too long for an FName leaves SubjectName as None, so it matches nothing; a
	// failed Start, or one that never ran, leaves Translator null, and every event is then
	// ignored.
	if (SubjectName.IsNone() || Event.SubjectKey.SubjectName.Name != SubjectName || Translator == nullptr)
	{
		return;
	}
	if (Event.Kind == FHostEvent::EKind::StaticData)
	{
		const FLiveLinkCameraStaticData* Camera = IsCameraRole(Event) ? Event.StaticData.Cast<FLiveLinkCameraStaticData>() : nullptr;
		// Static data of another role, or data that does not cast to camera static data, resets
		// the kept data to defaults instead of keeping stale values.
		StaticData = Camera != nullptr ? *Camera : FLiveLinkCameraStaticData();
	}
	else if (Event.Kind == FHostEvent::EKind::FrameData && IsCameraRole(Event))
	{
		if (const FLiveLinkCameraFrameData* Frame = Event.FrameData.Cast<FLiveLinkCameraFrameData>())
		{
			Resend(*Frame);
		}
	}
}

void FWatchResend::Resend(const FLiveLinkCameraFrameData& Frame)
{
	FParameterBlock Parameters(*Function);
	void* Block = Parameters.Get();
	FLiveLinkCameraBlueprintData& CameraData = *FindParameter<FStructProperty>(*Function, CameraDataParameter)->ContainerPtrToValuePtr<FLiveLinkCameraBlueprintData>(Block);
	CameraData.StaticData = StaticData;
	CameraData.FrameData = Frame;
	*FindParameter<FStrProperty>(*Function, AddressParameter)->ContainerPtrToValuePtr<FString>(Block) = Request.Address;
	*FindParameter<FIntProperty>(*Function, PortParameter)->ContainerPtrToValuePtr<int32>(Block) = Request.Port;
	*FindParameter<FBoolProperty>(*Function, MulticastParameter)->ContainerPtrToValuePtr<bool>(Block) = Request.bMulticast;

	Translator->ProcessEvent(Function, Block);
	// The return value is read back from the same block once ProcessEvent has written it.
	const bool bSent = *FindParameter<FBoolProperty>(*Function, ReturnParameter)->ContainerPtrToValuePtr<bool>(Block);
	// bReportedFailure is never cleared, so failures separated by successful sends are still
	// logged only once for the life of this object.
	if (!bSent && !bReportedFailure)
	{
		bReportedFailure = true;
		UE_LOG(LogVantrelResend, Warning, TEXT("%s could not re-send %s to %s:%d (%s); later failures are not logged"), FunctionName,
			*Request.Subject, *Request.Address, Request.Port, Request.bMulticast ? TEXT("multicast") : TEXT("unicast"));
	}
}
