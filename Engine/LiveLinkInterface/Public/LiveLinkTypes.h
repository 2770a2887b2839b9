// The Live Link data model: subject names and keys, the base static, frame and Blueprint data of every
// role, and FLiveLinkBaseDataStruct, the owning holder of one role's data of any derived struct type.
#pragma once

#include "CoreMinimal.h"
#include "Misc/QualifiedFrameTime.h"
#include "UObject/Class.h"
#include "UObject/ObjectMacros.h"

#include <new>

#include "LiveLinkTypes.generated.h"

/** Identifies a frame pushed by a source; used only to tell frames apart when debugging. */
typedef int32 FLiveLinkFrameIdentifier;

/** The name of a subject, as the user sees it in Live Link. */
USTRUCT(BlueprintType)
struct LIVELINKINTERFACE_API FLiveLinkSubjectName
{
	GENERATED_BODY()

	FLiveLinkSubjectName() = default;
	FLiveLinkSubjectName(FName InName)
		: Name(InName)
	{
	}

	/** Name of the subject */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "LiveLink")
	FName Name;

	FString ToString() const { return Name.ToString(); }
	bool IsNone() const { return Name.IsNone(); }
	operator FName() const { return Name; }

	bool operator==(const FLiveLinkSubjectName& Other) const { return Name == Other.Name; }
	bool operator!=(const FLiveLinkSubjectName& Other) const { return !(*this == Other); }
	bool operator==(const FName Other) const { return Name == Other; }

	friend uint32 GetTypeHash(const FLiveLinkSubjectName& InSubjectName) { return GetTypeHash(InSubjectName.Name); }
};

/** A subject is identified by the source that pushes it and its name within that source. */
USTRUCT(BlueprintType)
struct LIVELINKINTERFACE_API FLiveLinkSubjectKey
{
	GENERATED_BODY()

	/** The guid of the subject's source */
	UPROPERTY()
	FGuid Source;

	/** The subject's name */
	UPROPERTY()
	FLiveLinkSubjectName SubjectName;

	FLiveLinkSubjectKey() = default;
	FLiveLinkSubjectKey(FGuid InSource, FName InSubjectName)
		: Source(InSource)
		, SubjectName(InSubjectName)
	{
	}

	bool operator==(const FLiveLinkSubjectKey& Other) const
	{
		return Source == Other.Source && SubjectName == Other.SubjectName;
	}
	bool operator!=(const FLiveLinkSubjectKey& Other) const { return !(*this == Other); }

	friend uint32 GetTypeHash(const FLiveLinkSubjectKey& InSubjectKey)
	{
		return HashCombine(GetTypeHash(InSubjectKey.Source), GetTypeHash(InSubjectKey.SubjectName));
	}
};

/** The engine time of a frame, with the offset between the source's clock and the engine's. */
USTRUCT(BlueprintType)
struct LIVELINKINTERFACE_API FLiveLinkWorldTime
{
	GENERATED_BODY()

	/** Time for this frame, in seconds of the source's clock; -1 when the source did not set one */
	UPROPERTY(VisibleAnywhere, Category = "LiveLink")
	double Time = -1.0;

	/** Difference between the engine's clock and the source's, measured when the time was set */
	UPROPERTY(VisibleAnywhere, Category = "LiveLink")
	double Offset = 0.0;

	FLiveLinkWorldTime() = default;
	FLiveLinkWorldTime(double InTime, double InOffset)
		: Time(InTime)
		, Offset(InOffset)
	{
	}

	double GetOffsettedTime() const { return Time + Offset; }
	double GetSourceTime() const { return Time; }
	double GetOffset() const { return Offset; }
	void SetOffset(double InOffset) { Offset = InOffset; }
};

/** A moment as both an engine time and a scene (timecode) time. */
USTRUCT(BlueprintType)
struct LIVELINKINTERFACE_API FLiveLinkTime
{
	GENERATED_BODY()

	/** Engine time, in seconds */
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "LiveLink")
	double WorldTime = 0.0;

	/** Scene time, a frame number at a frame rate */
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "LiveLink")
	FQualifiedFrameTime SceneTime;

	FLiveLinkTime() = default;
	FLiveLinkTime(double InWorldTime, const FQualifiedFrameTime& InSceneTime)
		: WorldTime(InWorldTime)
		, SceneTime(InSceneTime)
	{
	}
};

/** Metadata carried by a frame: free-form strings and the frame's scene time. */
USTRUCT(BlueprintType)
struct LIVELINKINTERFACE_API FLiveLinkMetaData
{
	GENERATED_BODY()

	/** Named strings a source attaches to the frame */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "LiveLink")
	TMap<FName, FString> StringMetaData;

	/** The frame's timecode as a frame time at a frame rate */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "LiveLink")
	FQualifiedFrameTime SceneTime;
};

/** Static data every role shares: the names of the free-form float properties of its frames. */
USTRUCT(BlueprintType)
struct LIVELINKINTERFACE_API FLiveLinkBaseStaticData
{
	GENERATED_BODY()

	/** Names of the properties whose values each frame carries in PropertyValues, index for index */
	UPROPERTY(EditAnywhere, Category = "LiveLink")
	TArray<FName> PropertyNames;

	/** Finds the value of a named property in a frame of this subject; false when the name is unknown. */
	bool FindPropertyValue(const struct FLiveLinkBaseFrameData& InFrameData, const FName InPropertyName, float& OutValue) const;
};

/** Frame data every role shares. */
USTRUCT(BlueprintType)
struct LIVELINKINTERFACE_API FLiveLinkBaseFrameData
{
	GENERATED_BODY()

	/** Time for this frame */
	UPROPERTY(VisibleAnywhere, Category = "LiveLink")
	FLiveLinkWorldTime WorldTime;

	/** The frame's metadata */
	UPROPERTY(VisibleAnywhere, Category = "LiveLink")
	FLiveLinkMetaData MetaData;

	/** Values of the properties named by the static data, index for index */
	UPROPERTY(VisibleAnywhere, Category = "LiveLink")
	TArray<float> PropertyValues;

	/** Identifier of the frame, for debugging */
	FLiveLinkFrameIdentifier FrameId = 0;

	/** When the client received the frame; set by the client */
	FLiveLinkTime ArrivalTime;
};

/** The Blueprint view of a subject; each role derives its own with its static and frame data. */
USTRUCT(BlueprintType)
struct LIVELINKINTERFACE_API FLiveLinkBaseBlueprintData
{
	GENERATED_BODY()
};

/**
 * Owns one piece of role data whose concrete type (BaseType or a struct derived from it) is known only
 * at run time. The memory is allocated, constructed, copied and destroyed through the UScriptStruct, so
 * a FLiveLinkCameraFrameData pushed as a FLiveLinkFrameDataStruct keeps all of its own fields.
 * Moves are cheap (the memory changes hands); copies are explicit, through InitializeWith.
 */
template <typename BaseType>
struct FLiveLinkBaseDataStruct
{
public:
	using BaseStructType = BaseType;

	FLiveLinkBaseDataStruct() = default;

	FLiveLinkBaseDataStruct(const UScriptStruct* InScriptStruct)
	{
		InitializeWith(InScriptStruct, nullptr);
	}

	/** Makes a struct of InScriptStruct's type holding a copy of InData (default values when null). */
	FLiveLinkBaseDataStruct(const UScriptStruct* InScriptStruct, BaseType* InData)
	{
		InitializeWith(InScriptStruct, InData);
	}

	FLiveLinkBaseDataStruct(FLiveLinkBaseDataStruct&& InOther)
		: ScriptStruct(InOther.ScriptStruct)
		, StructMemory(InOther.StructMemory)
	{
		InOther.ScriptStruct = nullptr;
		InOther.StructMemory = nullptr;
	}

	FLiveLinkBaseDataStruct& operator=(FLiveLinkBaseDataStruct&& InOther)
	{
		if (this != &InOther)
		{
			Reset();
			ScriptStruct = InOther.ScriptStruct;
			StructMemory = InOther.StructMemory;
			InOther.ScriptStruct = nullptr;
			InOther.StructMemory = nullptr;
		}
		return *this;
	}

	// A copy costs an allocation and a deep copy; it is made explicitly with InitializeWith.
	FLiveLinkBaseDataStruct(const FLiveLinkBaseDataStruct&) = delete;
	FLiveLinkBaseDataStruct& operator=(const FLiveLinkBaseDataStruct&) = delete;

	~FLiveLinkBaseDataStruct() { Reset(); }

	/** Makes this a copy of InOther (empty when InOther is). */
	void InitializeWith(const FLiveLinkBaseDataStruct& InOther)
	{
		if (InOther.IsValid())
		{
			InitializeWith(InOther.ScriptStruct, InOther.GetBaseData());
		}
		else
		{
			Reset();
		}
	}

	/**
	 * Makes this hold a struct of InScriptStruct's type, a copy of InData or default values when InData is
	 * null. A type that does not derive from BaseType leaves this empty.
	 */
	void InitializeWith(const UScriptStruct* InScriptStruct, const BaseType* InData)
	{
		if (InScriptStruct == nullptr || !InScriptStruct->IsChildOf(BaseType::StaticStruct()))
		{
			Reset();
			return;
		}
		if (ScriptStruct != InScriptStruct)
		{
			Reset();
			ScriptStruct = InScriptStruct;
			StructMemory = static_cast<uint8*>(::operator new(
				ScriptStruct->GetStructureSize(), std::align_val_t(ScriptStruct->GetMinAlignment())));
			ScriptStruct->InitializeStruct(StructMemory);
		}
		if (InData)
		{
			ScriptStruct->CopyScriptStruct(StructMemory, InData);
		}
	}

	/** The data as Type, or null when this holds nothing or a struct that is not a Type. */
	template <typename Type>
	Type* Cast()
	{
		if (ScriptStruct && ScriptStruct->IsChildOf(Type::StaticStruct()))
		{
			return reinterpret_cast<Type*>(StructMemory);
		}
		return nullptr;
	}

	template <typename Type>
	const Type* Cast() const
	{
		if (ScriptStruct && ScriptStruct->IsChildOf(Type::StaticStruct()))
		{
			return reinterpret_cast<const Type*>(StructMemory);
		}
		return nullptr;
	}

	const UScriptStruct* GetStruct() const { return ScriptStruct; }
	BaseType* GetBaseData() { return reinterpret_cast<BaseType*>(StructMemory); }
	const BaseType* GetBaseData() const { return reinterpret_cast<const BaseType*>(StructMemory); }
	bool IsValid() const { return ScriptStruct != nullptr && StructMemory != nullptr; }

	/** Destroys the held struct and leaves this empty. */
	void Reset()
	{
		if (StructMemory)
		{
			ScriptStruct->DestroyStruct(StructMemory);
			::operator delete(StructMemory, std::align_val_t(ScriptStruct->GetMinAlignment()));
		}
		ScriptStruct = nullptr;
		StructMemory = nullptr;
	}

private:
	const UScriptStruct* ScriptStruct = nullptr;
	uint8* StructMemory = nullptr;
};

typedef FLiveLinkBaseDataStruct<FLiveLinkBaseStaticData> FLiveLinkStaticDataStruct;
typedef FLiveLinkBaseDataStruct<FLiveLinkBaseFrameData> FLiveLinkFrameDataStruct;
typedef FLiveLinkBaseDataStruct<FLiveLinkBaseBlueprintData> FLiveLinkBlueprintDataStruct;
