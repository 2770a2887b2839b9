/*
 * Turns the reflection data of one package's classes, structs and enums into plain description
 * records, which the text and JSON writers read without touching the reflection system.
 * DescribePackage gathers the package's direct objects and hands each class, struct or enum to its
 * Describe function. Those functions fill in names, specifiers, flags and metadata, then descend
 * into their own properties, functions and enum entries. Flags become names through lookup tables:
 * one table names every flag of a kind, and another names only those that read as declaration
 * specifiers. Every metadata list passes through SortedMetaData, so repeated runs over the same
 * package list it in the same order.
 */
#include "TypeDescription.h"

#include "UObject/Class.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"
#include "UObject/UObjectGlobals.h"

#include <algorithm>

namespace
{
	// Pairs one flag value with the name printed for it; tables of these are scanned in order, so
	// a table's order is the order its names appear in the output.
	template <typename FlagType>
	struct TFlagName
	{
		FlagType Flag;
		const TCHAR* Name;
	};

	// Names the class flags reported in a class's Flags list, a superset of ClassSpecifierFlags
	// that adds entries such as Native and Constructed.
	const TFlagName<EClassFlags> ClassFlagNames[] = {
		{ CLASS_Abstract, TEXT("Abstract") }, { CLASS_DefaultConfig, TEXT("DefaultConfig") }, { CLASS_Config, TEXT("Config") },
		{ CLASS_Transient, TEXT("Transient") }, { CLASS_Optional, TEXT("Optional") }, { CLASS_MatchedSerializers, TEXT("MatchedSerializers") },
		{ CLASS_ProjectUserConfig, TEXT("ProjectUserConfig") }, { CLASS_Native, TEXT("Native") }, { CLASS_NotPlaceable, TEXT("NotPlaceable") },
		{ CLASS_PerObjectConfig, TEXT("PerObjectConfig") }, { CLASS_ReplicationDataIsSetUp, TEXT("ReplicationDataIsSetUp") },
		{ CLASS_EditInlineNew, TEXT("EditInlineNew") }, { CLASS_CollapseCategories, TEXT("CollapseCategories") },
		{ CLASS_Interface, TEXT("Interface") }, { CLASS_Const, TEXT("Const") },
		{ CLASS_NeedsDeferredDependencyLoading, TEXT("NeedsDeferredDependencyLoading") },
		{ CLASS_CompiledFromBlueprint, TEXT("CompiledFromBlueprint") }, { CLASS_MinimalAPI, TEXT("MinimalAPI") },
		{ CLASS_RequiredAPI, TEXT("RequiredAPI") }, { CLASS_DefaultToInstanced, TEXT("DefaultToInstanced") },
		{ CLASS_TokenStreamAssembled, TEXT("TokenStreamAssembled") }, { CLASS_HasInstancedReference, TEXT("HasInstancedReference") },
		{ CLASS_Hidden, TEXT("Hidden") }, { CLASS_Deprecated, TEXT("Deprecated") }, { CLASS_HideDropDown, TEXT("HideDropDown") },
		{ CLASS_GlobalUserConfig, TEXT("GlobalUserConfig") }, { CLASS_Intrinsic, TEXT("Intrinsic") }, { CLASS_Constructed, TEXT("Constructed") },
		{ CLASS_ConfigDoNotCheckDefaults, TEXT("ConfigDoNotCheckDefaults") }, { CLASS_NewerVersionExists, TEXT("NewerVersionExists") },
	};

	/** Class flags that a UCLASS specifier of the same name sets. */
	const TFlagName<EClassFlags> ClassSpecifierFlags[] = {
		{ CLASS_Abstract, TEXT("Abstract") }, { CLASS_Transient, TEXT("Transient") }, { CLASS_DefaultConfig, TEXT("DefaultConfig") },
		{ CLASS_GlobalUserConfig, TEXT("GlobalUserConfig") }, { CLASS_ProjectUserConfig, TEXT("ProjectUserConfig") },
		{ CLASS_PerObjectConfig, TEXT("PerObjectConfig") }, { CLASS_EditInlineNew, TEXT("EditInlineNew") },
		{ CLASS_NotPlaceable, TEXT("NotPlaceable") }, { CLASS_DefaultToInstanced, TEXT("DefaultToInstanced") },
		{ CLASS_HideDropDown, TEXT("HideDropDown") }, { CLASS_Deprecated, TEXT("Deprecated") }, { CLASS_Const, TEXT("Const") },
		{ CLASS_CollapseCategories, TEXT("CollapseCategories") }, { CLASS_Hidden, TEXT("Hidden") }, { CLASS_MinimalAPI, TEXT("MinimalAPI") },
	};

	// Struct flags named for the Flags list; structs have no specifier table, so their specifiers
	// come only from Blueprint metadata.
	const TFlagName<EStructFlags> StructFlagNames[] = {
		{ STRUCT_Native, TEXT("Native") }, { STRUCT_IdenticalNative, TEXT("IdenticalNative") },
		{ STRUCT_HasInstancedReference, TEXT("HasInstancedReference") }, { STRUCT_NoExport, TEXT("NoExport") },
		{ STRUCT_Atomic, TEXT("Atomic") }, { STRUCT_Immutable, TEXT("Immutable") },
		{ STRUCT_AddStructReferencedObjects, TEXT("AddStructReferencedObjects") }, { STRUCT_RequiredAPI, TEXT("RequiredAPI") },
		{ STRUCT_NetSerializeNative, TEXT("NetSerializeNative") }, { STRUCT_SerializeNative, TEXT("SerializeNative") },
		{ STRUCT_CopyNative, TEXT("CopyNative") }, { STRUCT_IsPlainOldData, TEXT("IsPlainOldData") },
		{ STRUCT_NoDestructor, TEXT("NoDestructor") }, { STRUCT_ZeroConstructor, TEXT("ZeroConstructor") },
	};

	// Names every function flag reported in a function's Flags list, a superset of the entries in
	// FunctionSpecifierFlags.
	const TFlagName<EFunctionFlags> FunctionFlagNames[] = {
		{ FUNC_Final, TEXT("Final") }, { FUNC_RequiredAPI, TEXT("RequiredAPI") }, { FUNC_BlueprintAuthorityOnly, TEXT("BlueprintAuthorityOnly") },
		{ FUNC_BlueprintCosmetic, TEXT("BlueprintCosmetic") }, { FUNC_Net, TEXT("Net") }, { FUNC_NetReliable, TEXT("NetReliable") },
		{ FUNC_NetRequest, TEXT("NetRequest") }, { FUNC_Exec, TEXT("Exec") }, { FUNC_Native, TEXT("Native") }, { FUNC_Event, TEXT("Event") },
		{ FUNC_NetResponse, TEXT("NetResponse") }, { FUNC_Static, TEXT("Static") }, { FUNC_NetMulticast, TEXT("NetMulticast") },
		{ FUNC_UbergraphFunction, TEXT("UbergraphFunction") }, { FUNC_MulticastDelegate, TEXT("MulticastDelegate") },
		{ FUNC_Public, TEXT("Public") }, { FUNC_Private, TEXT("Private") }, { FUNC_Protected, TEXT("Protected") },
		{ FUNC_Delegate, TEXT("Delegate") }, { FUNC_NetServer, TEXT("NetServer") }, { FUNC_HasOutParms, TEXT("HasOutParms") },
		{ FUNC_HasDefaults, TEXT("HasDefaults") }, { FUNC_NetClient, TEXT("NetClient") }, { FUNC_DLLImport, TEXT("DLLImport") },
		{ FUNC_BlueprintCallable, TEXT("BlueprintCallable") }, { FUNC_BlueprintEvent, TEXT("BlueprintEvent") },
		{ FUNC_BlueprintPure, TEXT("BlueprintPure") }, { FUNC_EditorOnly, TEXT("EditorOnly") }, { FUNC_Const, TEXT("Const") },
		{ FUNC_NetValidate, TEXT("NetValidate") },
	};

	/** Function flags that read as specifiers of the declaration. */
	const TFlagName<EFunctionFlags> FunctionSpecifierFlags[] = {
		{ FUNC_Static, TEXT("static") }, { FUNC_Const, TEXT("const") }, { FUNC_BlueprintCallable, TEXT("BlueprintCallable") },
		{ FUNC_BlueprintPure, TEXT("BlueprintPure") }, { FUNC_BlueprintEvent, TEXT("BlueprintEvent") }, { FUNC_Exec, TEXT("Exec") },
		{ FUNC_BlueprintAuthorityOnly, TEXT("BlueprintAuthorityOnly") }, { FUNC_BlueprintCosmetic, TEXT("BlueprintCosmetic") },
	};

	// Property flags named for a property's Flags list; the Edit, EditConst and BlueprintVisible
	// bits appear here raw, though PropertySpecifiers folds them into combined specifier words.
	const TFlagName<EPropertyFlags> PropertyFlagNames[] = {
		{ CPF_Edit, TEXT("Edit") }, { CPF_ConstParm, TEXT("ConstParm") }, { CPF_BlueprintVisible, TEXT("BlueprintVisible") },
		{ CPF_ExportObject, TEXT("ExportObject") }, { CPF_BlueprintReadOnly, TEXT("BlueprintReadOnly") }, { CPF_Net, TEXT("Net") },
		{ CPF_EditFixedSize, TEXT("EditFixedSize") }, { CPF_Parm, TEXT("Parm") }, { CPF_OutParm, TEXT("OutParm") },
		{ CPF_ZeroConstructor, TEXT("ZeroConstructor") }, { CPF_ReturnParm, TEXT("ReturnParm") },
		{ CPF_DisableEditOnTemplate, TEXT("DisableEditOnTemplate") }, { CPF_NonNullable, TEXT("NonNullable") },
		{ CPF_Transient, TEXT("Transient") }, { CPF_Config, TEXT("Config") }, { CPF_RequiredParm, TEXT("RequiredParm") },
		{ CPF_DisableEditOnInstance, TEXT("DisableEditOnInstance") }, { CPF_EditConst, TEXT("EditConst") },
		{ CPF_GlobalConfig, TEXT("GlobalConfig") }, { CPF_InstancedReference, TEXT("InstancedReference") },
		{ CPF_DuplicateTransient, TEXT("DuplicateTransient") }, { CPF_SaveGame, TEXT("SaveGame") }, { CPF_NoClear, TEXT("NoClear") },
		{ CPF_ReferenceParm, TEXT("ReferenceParm") }, { CPF_BlueprintAssignable, TEXT("BlueprintAssignable") },
		{ CPF_Deprecated, TEXT("Deprecated") }, { CPF_IsPlainOldData, TEXT("IsPlainOldData") }, { CPF_RepSkip, TEXT("RepSkip") },
		{ CPF_RepNotify, TEXT("RepNotify") }, { CPF_Interp, TEXT("Interp") }, { CPF_NonTransactional, TEXT("NonTransactional") },
		{ CPF_EditorOnly, TEXT("EditorOnly") }, { CPF_NoDestructor, TEXT("NoDestructor") }, { CPF_AutoWeak, TEXT("AutoWeak") },
		{ CPF_ContainsInstancedReference, TEXT("ContainsInstancedReference") },
		{ CPF_AssetRegistrySearchable, TEXT("AssetRegistrySearchable") }, { CPF_SimpleDisplay, TEXT("SimpleDisplay") },
		{ CPF_AdvancedDisplay, TEXT("AdvancedDisplay") }, { CPF_Protected, TEXT("Protected") },
		{ CPF_BlueprintCallable, TEXT("BlueprintCallable") }, { CPF_BlueprintAuthorityOnly, TEXT("BlueprintAuthorityOnly") },
		{ CPF_TextExportTransient, TEXT("TextExportTransient") }, { CPF_NonPIEDuplicateTransient, TEXT("NonPIEDuplicateTransient") },
		{ CPF_ExposeOnSpawn, TEXT("ExposeOnSpawn") }, { CPF_PersistentInstance, TEXT("PersistentInstance") },
		{ CPF_UObjectWrapper, TEXT("UObjectWrapper") }, { CPF_HasGetValueTypeHash, TEXT("HasGetValueTypeHash") },
		{ CPF_NativeAccessSpecifierPublic, TEXT("NativeAccessSpecifierPublic") },
		{ CPF_NativeAccessSpecifierProtected, TEXT("NativeAccessSpecifierProtected") },
		{ CPF_NativeAccessSpecifierPrivate, TEXT("NativeAccessSpecifierPrivate") }, { CPF_SkipSerialization, TEXT("SkipSerialization") },
		{ CPF_TObjectPtr, TEXT("TObjectPtr") },
	};

	/** Property flags that a UPROPERTY specifier of the same name sets on its own. */
	const TFlagName<EPropertyFlags> PropertySpecifierFlags[] = {
		{ CPF_Config, TEXT("Config") }, { CPF_GlobalConfig, TEXT("GlobalConfig") }, { CPF_Transient, TEXT("Transient") },
		{ CPF_DuplicateTransient, TEXT("DuplicateTransient") }, { CPF_SaveGame, TEXT("SaveGame") }, { CPF_Interp, TEXT("Interp") },
		{ CPF_NoClear, TEXT("NoClear") }, { CPF_EditFixedSize, TEXT("EditFixedSize") }, { CPF_AdvancedDisplay, TEXT("AdvancedDisplay") },
		{ CPF_SimpleDisplay, TEXT("SimpleDisplay") }, { CPF_BlueprintAssignable, TEXT("BlueprintAssignable") },
		{ CPF_BlueprintCallable, TEXT("BlueprintCallable") }, { CPF_BlueprintAuthorityOnly, TEXT("BlueprintAuthorityOnly") },
		{ CPF_ExposeOnSpawn, TEXT("ExposeOnSpawn") }, { CPF_SkipSerialization, TEXT("SkipSerialization") },
		{ CPF_TextExportTransient, TEXT("TextExportTransient") }, { CPF_NonTransactional, TEXT("NonTransactional") },
		{ CPF_AssetRegistrySearchable, TEXT("AssetRegistrySearchable") }, { CPF_Deprecated, TEXT("Deprecated") },
	};

	// Collects, in table order, the name of each entry whose bits are all set in Flags, so a zero
	// Flags gives an empty array. Example: CPF_Edit | CPF_Transient against PropertyFlagNames
	// yields Edit, then Transient.
	template <typename FlagType, size_t Count>
	TArray<FString> NamesOfFlags(FlagType Flags, const TFlagName<FlagType> (&Table)[Count])
	{
		TArray<FString> Names;
		for (const TFlagName<FlagType>& Entry : Table)
		{
			if ((Flags & Entry.Flag) == Entry.Flag)
			{
				Names.Add(Entry.Name);
			}
		}
		return Names;
	}


	/** Metadata sorted by key, so the listing does not depend on the order the map keeps. */
	FMetaDataList SortedMetaData(const TMap<FName, FString>& InMap)
	{
		FMetaDataList List;
		for (const TPair<FName, FString>& Pair : InMap)
		{
			List.Add(TPair<FString, FString>(Pair.Key.ToString(), Pair.Value));
		}
		// FString::Compare defaults to a case-sensitive comparison, so keys differing only in case
		// stay apart, and "Tooltip" sorts before "tooltip".
		std::sort(List.begin(), List.end(),
			[](const TPair<FString, FString>& A, const TPair<FString, FString>& B) { return A.Key.Compare(B.Key) < 0; });
		return List;
	}

	/** The specifiers that Blueprint metadata stands for (BlueprintType, Blueprintable and their negations). */
	void AddBlueprintSpecifiers(const UField& InField, TArray<FString>& OutSpecifiers)
	{
		// Only the exact text "true" gives the positive specifier; any other stored value gives
		// the negation, and a missing key adds nothing.
		if (const FString* BlueprintType = InField.FindMetaData(TEXT("BlueprintType")))
		{
			OutSpecifiers.Add(*BlueprintType == TEXT("true") ? TEXT("BlueprintType") : TEXT("NotBlueprintType"));
		}
		if (const FString* BlueprintBase = InField.FindMetaData(TEXT("IsBlueprintBase")))
		{
			OutSpecifiers.Add(*BlueprintBase == TEXT("true") ? TEXT("Blueprintable") : TEXT("NotBlueprintable"));
		}
	}

	// The engine's prefix (such as U or F) plus the object name; a null struct, as for a type
	// without a super, gives an empty string, which the text writer leaves out.
	FString CppName(const UStruct* InStruct)
	{
		return InStruct ? FString(InStruct->GetPrefixCPP()) + InStruct->GetName() : FString();
	}

	// Rebuilds UPROPERTY specifiers from flags: the edit bits fold into one Edit or Visible word,
	// the Blueprint bits into BlueprintReadOnly or BlueprintReadWrite, and the self-named flags
	// follow.
	TArray<FString> PropertySpecifiers(EPropertyFlags Flags)
	{
		TArray<FString> Specifiers;
		if (Flags & CPF_Edit)
		{
			// DisableEditOnInstance is tested first, so with both disable bits set the result is
			// DefaultsOnly. Example: CPF_Edit | CPF_EditConst | CPF_DisableEditOnTemplate gives
			// VisibleInstanceOnly.
			const TCHAR* Where = (Flags & CPF_DisableEditOnInstance) ? TEXT("DefaultsOnly")
				: (Flags & CPF_DisableEditOnTemplate) ? TEXT("InstanceOnly") : TEXT("Anywhere");
			Specifiers.Add(FString((Flags & CPF_EditConst) ? TEXT("Visible") : TEXT("Edit")) + Where);
		}
		if (Flags & CPF_BlueprintVisible)
		{
			// CPF_BlueprintReadOnly is read only under CPF_BlueprintVisible; without it, the bit
			// adds no specifier.
			Specifiers.Add((Flags & CPF_BlueprintReadOnly) ? TEXT("BlueprintReadOnly") : TEXT("BlueprintReadWrite"));
		}
		Specifiers.Append(NamesOfFlags(Flags, PropertySpecifierFlags));
		return Specifiers;
	}

	FPropertyDesc DescribeProperty(const FProperty& InProperty)
	{
		FPropertyDesc Desc;
		Desc.Name = InProperty.GetName();
		Desc.Type = InProperty.GetCPPType();
		Desc.Specifiers = PropertySpecifiers(InProperty.PropertyFlags);
		Desc.Flags = NamesOfFlags(InProperty.PropertyFlags, PropertyFlagNames);
		// Category comes from metadata, and GetMetaData returns an empty string when the key is
		// missing, which the text writer then leaves out.
		Desc.Category = InProperty.GetMetaData(TEXT("Category"));
		Desc.MetaData = SortedMetaData(*InProperty.GetMetaDataMap());
		return Desc;
	}

	FFunctionDesc DescribeFunction(const UFunction& InFunction)
	{
		FFunctionDesc Desc;
		Desc.Name = InFunction.GetName();
		// Specifiers and flags read the same FunctionFlags through different tables, so
		// FUNC_Static shows as "static" among the specifiers and as "Static" among the flags.
		Desc.Specifiers = NamesOfFlags(InFunction.FunctionFlags, FunctionSpecifierFlags);
		Desc.Flags = NamesOfFlags(InFunction.FunctionFlags, FunctionFlagNames);
		Desc.Category = InFunction.GetMetaData(TEXT("Category"));
		Desc.DisplayName = InFunction.GetMetaData(TEXT("DisplayName"));
		Desc.MetaData = SortedMetaData(InFunction.GetMetaDataMap());
		// ExcludeSuper keeps to the function's own fields; only those with CPF_Parm are
		// parameters, and the return value is among them, marked by CPF_ReturnParm.
		for (TFieldIterator<FProperty> It(&InFunction, EFieldIteratorFlags::ExcludeSuper); It; ++It)
		{
			const EPropertyFlags Flags = It->PropertyFlags;
			if (!(Flags & CPF_Parm))
			{
				continue;
			}
			FParamDesc Param;
			Param.Name = It->GetName();
			Param.Type = It->GetCPPType();
			// An out parameter is a non-const reference; UPARAM(ref) makes it an input by reference instead; a
			// const reference is a plain input that the header tool marks NativeConst.
			const bool bNativeConst = It->HasMetaData(TEXT("NativeConst"));
			Param.bReturn = (Flags & CPF_ReturnParm) != 0;
			Param.bReference = (Flags & CPF_ReferenceParm) || bNativeConst;
			// A return value carries CPF_OutParm too, so it is excluded by hand; a UPARAM(ref)
			// parameter has both OutParm and ReferenceParm, and it counts as a reference input,
			// not an output.
			Param.bOut = !Param.bReturn && (Flags & CPF_OutParm) && !(Flags & CPF_ReferenceParm);
			Param.bConst = (Flags & CPF_ConstParm) || bNativeConst;
			// Defaults are stored on the function under "CPP_Default_" plus the parameter name,
			// for example CPP_Default_Speed. Without that key, Default stays unset, which is
			// different from a set empty default.
			if (const FString* Default = InFunction.FindMetaData(*(FString(TEXT("CPP_Default_")) + Param.Name)))
			{
				Param.Default = *Default;
			}
			Desc.Params.Add(MoveTemp(Param));
		}
		return Desc;
	}

	// Only the struct's own properties, in field order; inherited ones belong to the super's
	// description.
	void DescribeOwnProperties(const UStruct& InStruct, FTypeDesc& OutDesc)
	{
		for (TFieldIterator<FProperty> It(&InStruct, EFieldIteratorFlags::ExcludeSuper); It; ++It)
		{
			OutDesc.Properties.Add(DescribeProperty(**It));
		}
	}

	FTypeDesc DescribeClass(const UClass& InClass)
	{
		FTypeDesc Desc;
		Desc.Kind = FTypeDesc::EKind::Class;
		Desc.Name = CppName(&InClass);
		Desc.Super = CppName(InClass.GetSuperClass());
		// Flags the class inherits from its super class were not declared on it.
		const UClass* Super = InClass.GetSuperClass();
		// CLASS_Inherit masks the flags a class takes over from its super. If the super is
		// Transient, a subclass only inherits that flag: it shows no Transient specifier, though
		// Transient still appears among its Flags. A class without a super keeps every specifier
		// flag.
		const EClassFlags Inherited = Super ? (Super->ClassFlags & CLASS_Inherit) : CLASS_None;
		Desc.Specifiers = NamesOfFlags(InClass.ClassFlags & ~Inherited, ClassSpecifierFlags);
		AddBlueprintSpecifiers(InClass, Desc.Specifiers);
		// The full flag set, inherited bits included.
		Desc.Flags = NamesOfFlags(InClass.ClassFlags, ClassFlagNames);
		// An unset config name becomes an empty string, so the text listing writes no config line.
		Desc.ConfigName = InClass.ClassConfigName.IsNone() ? FString() : InClass.ClassConfigName.ToString();
		Desc.MetaData = SortedMetaData(InClass.GetMetaDataMap());
		DescribeOwnProperties(InClass, Desc);
		// Functions declared on this class alone, in field order.
		for (TFieldIterator<UFunction> It(&InClass, EFieldIteratorFlags::ExcludeSuper); It; ++It)
		{
			Desc.Functions.Add(DescribeFunction(**It));
		}
		return Desc;
	}

	// Structs take specifiers only from Blueprint metadata and have no functions or config name.
	FTypeDesc DescribeStruct(const UScriptStruct& InStruct)
	{
		FTypeDesc Desc;
		Desc.Kind = FTypeDesc::EKind::Struct;
		Desc.Name = CppName(&InStruct);
		Desc.Super = CppName(InStruct.GetSuperStruct());
		AddBlueprintSpecifiers(InStruct, Desc.Specifiers);
		Desc.Flags = NamesOfFlags(InStruct.StructFlags, StructFlagNames);
		Desc.MetaData = SortedMetaData(InStruct.GetMetaDataMap());
		DescribeOwnProperties(InStruct, Desc);
		return Desc;
	}

	FTypeDesc DescribeEnum(const UEnum& InEnum)
	{
		FTypeDesc Desc;
		Desc.Kind = FTypeDesc::EKind::Enum;
		// CppType gives the declared C++ name when the registry recorded one; otherwise the object
		// name is used.
		Desc.Name = InEnum.CppType.IsEmpty() ? InEnum.GetName() : InEnum.CppType;
		AddBlueprintSpecifiers(InEnum, Desc.Specifiers);
		Desc.MetaData = SortedMetaData(InEnum.GetMetaDataMap());
		// The last entry is the "<Enum>_MAX" the engine appends; editors do not show it.
		for (int32 Index = 0; Index + 1 < InEnum.NumEnums(); ++Index)
		{
			// Example: entries A and B plus the appended MAX give NumEnums 3, so indices 0 and 1
			// are listed; with NumEnums 0 the loop does not run.
			FEnumEntryDesc Entry;
			Entry.Name = InEnum.GetNameStringByIndex(Index);
			Entry.Value = InEnum.GetValueByIndex(Index);
			// DisplayName is per-entry metadata and comes back empty for an entry without it.
			Entry.DisplayName = InEnum.GetMetaData(TEXT("DisplayName"), Index);
			Desc.Entries.Add(MoveTemp(Entry));
		}
		return Desc;
	}
}

// Reads only the package's direct children, so properties and functions are reached through their
// owning types rather than listed here.
TArray<FTypeDesc> HostTypeDescription::DescribePackage(UPackage& InPackage)
{
	TArray<UObject*> Objects;
	GetObjectsWithOuter(&InPackage, Objects, /*bIncludeNestedObjects*/ false);
	TArray<FTypeDesc> Classes;
	TArray<FTypeDesc> Structs;
	TArray<FTypeDesc> Enums;
	for (UObject* Object : Objects)
	{
		// Class default objects also live in the package; they are instances, not types, so they
		// are skipped.
		if (Object->HasAnyFlags(RF_ClassDefaultObject))
		{
			continue;
		}
		// IsA also accepts subclasses of UClass; objects that are neither classes, structs nor
		// enums are ignored.
		if (Object->IsA(UClass::StaticClass()))
		{
			Classes.Add(DescribeClass(*static_cast<UClass*>(Object)));
		}
		else if (Object->IsA(UScriptStruct::StaticClass()))
		{
			Structs.Add(DescribeStruct(*static_cast<UScriptStruct*>(Object)));
		}
		else if (Object->IsA(UEnum::StaticClass()))
		{
			Enums.Add(DescribeEnum(*static_cast<UEnum*>(Object)));
		}
	}
	// Appending the three lists gives classes, then structs, then enums, each in the order
	// GetObjectsWithOuter returned them.
	TArray<FTypeDesc> All = MoveTemp(Classes);
	for (FTypeDesc& Desc : Structs)
	{
		All.Add(MoveTemp(Desc));
	}
	for (FTypeDesc& Desc : Enums)
	{
		All.Add(MoveTemp(Desc));
	}
	return All;
}
