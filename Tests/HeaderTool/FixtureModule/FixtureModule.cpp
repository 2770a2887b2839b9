// The native side of the fixture classes, and the module registration of HeaderToolFixtureModule.
#include "FixtureClasses.h"
#include "FixtureContainers.h"
#include "FixtureFunctions.h"
#include "Modules/ModuleManager.h"

// Registers HeaderToolFixtureModule with the default module implementation, which is the name the
// tests pass to LoadModule.
IMPLEMENT_MODULE(FDefaultModuleImpl, HeaderToolFixtureModule)

FFixtureValues UFixtureCalculator::Combine(const FString& Name, int32 Count, bool bFlag, TArray<float> Samples, FFixtureValues Base)
{
	FFixtureValues Result = Base;
	Result.cameraName = Name;
	// Count is added to Base's temperature: Base 3200 with Count 5 gives 3205.
	Result.colorTemperature = Base.colorTemperature + Count;
	Result.recordState = bFlag;
	// Reset before the loop, so shutterSpeed is the sum of Samples alone and Base's value is
	// dropped: {1.5, 2.25} gives 3.75, and an empty array gives 0.
	Result.shutterSpeed = 0.0f;
	for (const float Sample : Samples)
	{
		Result.shutterSpeed += Sample;
	}
	return Result;
}

FFixtureValues UFixtureCalculator::CombineAndCount(FString Name, int32 Count, bool bFlag, const TArray<float>& Samples, const FFixtureValues& Base)
{
	// Counted before delegating, so every call made through reflection shows up in GetCallCount.
	++CallCount;
	return Combine(Name, Count, bFlag, Samples, Base);
}

bool UFixtureCalculator::Send(FFixtureValues Values, FString IP_Address, int32 port, bool isMulticast, FString overrideCameraName)
{
	LastAddress = IP_Address + TEXT(":") + FString::FromInt(port);
	// LastAddress is written whatever the result; true only for multicast with an empty override
	// name.
	return isMulticast && overrideCameraName.IsEmpty();
}

int32 UFixtureCalculator::GetCallCount() const
{
	return CallCount;
}

bool UFixtureCalculator::FillOutputs(EFixtureLinkType LinkType, const FGuid& InGuid, FGuid& OutGuid, TArray<FFixtureValues>& OutValues, int32& Counter)
{
	// Reverses the four GUID parts, so (1,2,3,4) becomes (4,3,2,1).
	OutGuid = FGuid(InGuid.D, InGuid.C, InGuid.B, InGuid.A);
	// The enum's numeric value is the array length: Mirax gives 4 elements and RedRcp gives none.
	OutValues.SetNum(static_cast<int32>(LinkType));
	Counter += 10;
	// Only Mirax returns true.
	return LinkType == EFixtureLinkType::Mirax;
}

UFixtureDerived::UFixtureDerived()
{
	DerivedName = TEXT("made by the default constructor");
}

UFixtureLegacy::UFixtureLegacy(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
	Scale = 2.5f;
}
