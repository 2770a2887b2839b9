// The description of a script package's reflected types that "vantrel-livelink types" lists: gathered once from
// the reflection registry, then written as text (TypeListingText) or JSON (TypeListingJson).
#pragma once

#include "CoreMinimal.h"

class UPackage;

/** Metadata as key and value, sorted by key. */
using FMetaDataList = TArray<TPair<FString, FString>>;

struct FPropertyDesc
{
	FString Name;
	FString Type;
	TArray<FString> Specifiers;
	TArray<FString> Flags;
	FString Category;
	FMetaDataList MetaData;
};

struct FParamDesc
{
	FString Name;
	FString Type;
	bool bConst = false;
	/** Passed by reference as an input: a const reference or UPARAM(ref). */
	bool bReference = false;
	/** An output pin: a non-const reference. */
	bool bOut = false;
	bool bReturn = false;
	/** The pin default (CPP_Default_<Name>), when the declaration gives one. */
	TOptional<FString> Default;
};

struct FFunctionDesc
{
	FString Name;
	TArray<FString> Specifiers;
	TArray<FString> Flags;
	FString Category;
	FString DisplayName;
	FMetaDataList MetaData;
	TArray<FParamDesc> Params;
};

struct FEnumEntryDesc
{
	FString Name;
	int64 Value = 0;
	FString DisplayName;
};

struct FTypeDesc
{
	enum class EKind : uint8 { Class, Struct, Enum };

	EKind Kind = EKind::Class;
	/** The C++ name: UVantrelDataTranslator, FVantrelValues, ELiveLinkSourceType. */
	FString Name;
	FString Super;
	TArray<FString> Specifiers;
	TArray<FString> Flags;
	FString ConfigName;
	FMetaDataList MetaData;
	TArray<FPropertyDesc> Properties;
	TArray<FFunctionDesc> Functions;
	TArray<FEnumEntryDesc> Entries;
};

namespace HostTypeDescription
{
	/**
	 * The classes, structs and enums whose outer is InPackage: classes, then structs, then enums, each kind in
	 * the order the registry made them (per header, as declared).
	 */
	TArray<FTypeDesc> DescribePackage(UPackage& InPackage);
}
