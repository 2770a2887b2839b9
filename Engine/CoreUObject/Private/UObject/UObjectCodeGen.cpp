// Turns the generated tables into reflected types, and keeps the registrations of loaded libraries
// until someone looks at their packages.
#include "Modules/ModuleManager.h"
#include "UObject/GeneratedCppIncludes.h"

#include "Logging/LogMacros.h"
#include "UObject/ObjectRegistry.h"

#include <algorithm>
#include <mutex>
#include <vector>

// Per-property metadata is added for every property kind, nested inner properties included.
DEFINE_LOG_CATEGORY_STATIC(LogUObjectCodeGen, Log, All);

namespace UECodeGen_Private
{
	namespace
	{
		/** Reflected type names come from C++ identifiers (ASCII); metadata values are UTF-8 text. */
		FName NameFromUTF8(const char* Text)
		{
			return FName(Text);
		}

		FString StringFromUTF8(const char* Text)
		{
			// The cast makes FString convert the bytes from UTF-8 instead of taking each byte as
			// its own character.
			return FString(reinterpret_cast<const UTF8CHAR*>(Text));
		}

		template <typename TargetType>
		void AddMetaData(TargetType* Target, const FMetaDataPairParam* MetaData, int32 NumMetaData)
		{
			// Pairs are applied in table order; a count of zero or less adds nothing and MetaData
			// is never read.
			for (int32 Index = 0; Index < NumMetaData; ++Index)
			{
				Target->SetMetaData(NameFromUTF8(MetaData[Index].NameUTF8), StringFromUTF8(MetaData[Index].ValueUTF8));
			}
		}

		/** Objects of the reflection itself: public, native, and kept by nobody but the registry. */
		constexpr EObjectFlags ReflectionObjectFlags = EObjectFlags(RF_Public | RF_Standalone | RF_MarkAsNative);

		template <typename T>
		T* NewReflectionObject(UObject* Outer, const char* NameUTF8)
		{
			const FName Name = NameFromUTF8(NameUTF8);
			// A duplicate name is a fatal check here, not the logged error and nullptr that
			// NewObject's own name check gives. FindChild looks only at the direct children of
			// Outer, so the same name in another package is allowed.
			checkf(!FObjectRegistry::Get().FindChild(Outer, Name), TEXT("Two reflected types named %s in %s"), *Name.ToString(), *Outer->GetPathName());
			return NewObject<T>(Outer, T::StaticClass(), Name, ReflectionObjectFlags);
		}

		FProperty* ConstructFProperty(FFieldVariant Owner, const FPropertyParams& Params)
		{
			const FName Name = NameFromUTF8(Params.NameUTF8);
			const EPropertyFlags Flags = Params.PropertyFlags;
			const int32 Offset = Params.Offset;
			const FValueOps* Ops = Params.ValueOps;
			FProperty* Property = nullptr;
			// Leaf kinds map one-to-one onto property classes. Byte, Enum, Struct, Object and
			// Class also resolve their referenced type through the generated getter. Enum, Array
			// and Map build their inner properties by recursion, with the new property as owner.
			switch (Params.GenFlags)
			{
			case EPropertyGenFlags::Int8: Property = new FInt8Property(Owner, Name, Flags, Offset, Ops); break;
			case EPropertyGenFlags::Int16: Property = new FInt16Property(Owner, Name, Flags, Offset, Ops); break;
			case EPropertyGenFlags::Int: Property = new FIntProperty(Owner, Name, Flags, Offset, Ops); break;
			case EPropertyGenFlags::Int64: Property = new FInt64Property(Owner, Name, Flags, Offset, Ops); break;
			case EPropertyGenFlags::UInt16: Property = new FUInt16Property(Owner, Name, Flags, Offset, Ops); break;
			case EPropertyGenFlags::UInt32: Property = new FUInt32Property(Owner, Name, Flags, Offset, Ops); break;
			case EPropertyGenFlags::UInt64: Property = new FUInt64Property(Owner, Name, Flags, Offset, Ops); break;
			case EPropertyGenFlags::Float: Property = new FFloatProperty(Owner, Name, Flags, Offset, Ops); break;
			case EPropertyGenFlags::Double: Property = new FDoubleProperty(Owner, Name, Flags, Offset, Ops); break;
			case EPropertyGenFlags::Bool: Property = new FBoolProperty(Owner, Name, Flags, Offset, Ops); break;
			case EPropertyGenFlags::Str: Property = new FStrProperty(Owner, Name, Flags, Offset, Ops); break;
			case EPropertyGenFlags::Name: Property = new FNameProperty(Owner, Name, Flags, Offset, Ops); break;
			case EPropertyGenFlags::Text: Property = new FTextProperty(Owner, Name, Flags, Offset, Ops); break;
			case EPropertyGenFlags::Byte:
			{
				FByteProperty* Byte = new FByteProperty(Owner, Name, Flags, Offset, Ops);
				// A byte property gets an enum only when the table gives EnumFunc; otherwise Enum
				// stays null.
				Byte->Enum = Params.EnumFunc ? Params.EnumFunc() : nullptr;
				Property = Byte;
				break;
			}
			case EPropertyGenFlags::Enum:
			{
				FEnumProperty* Enum = new FEnumProperty(Owner, Name, Flags, Offset, Ops);
				// The underlying integer property comes from Params.Inner and must be numeric,
				// since CastFieldChecked fails on anything else. Unlike the Byte case, EnumFunc is
				// called without a null test, so an Enum entry must provide it.
				Enum->SetUnderlyingProperty(CastFieldChecked<FNumericProperty>(ConstructFProperty(Enum, *Params.Inner)));
				Enum->SetEnum(Params.EnumFunc());
				Property = Enum;
				break;
			}
			case EPropertyGenFlags::Struct:
			{
				FStructProperty* Struct = new FStructProperty(Owner, Name, Flags, Offset, Ops);
				Struct->Struct = Params.StructFunc();
				Property = Struct;
				break;
			}
			case EPropertyGenFlags::Object:
			{
				FObjectProperty* Object = new FObjectProperty(Owner, Name, Flags, Offset, Ops);
				Object->PropertyClass = Params.ClassFunc();
				Property = Object;
				break;
			}
			case EPropertyGenFlags::Class:
			{
				FClassProperty* Class = new FClassProperty(Owner, Name, Flags, Offset, Ops);
				Class->PropertyClass = Params.ClassFunc();
				Class->MetaClass = Params.MetaClassFunc();
				Property = Class;
				break;
			}
			case EPropertyGenFlags::Array:
			{
				FArrayProperty* Array = new FArrayProperty(Owner, Name, Flags, Offset, Ops, Params.ArrayOps);
				// The element property is owned by the array property, not by the enclosing
				// struct.
				Array->Inner = ConstructFProperty(Array, *Params.Inner);
				Property = Array;
				break;
			}
			case EPropertyGenFlags::Map:
			{
				FMapProperty* Map = new FMapProperty(Owner, Name, Flags, Offset, Ops, Params.MapOps);
				// Params.Inner describes the key and Params.ValueProp the value; both are owned by
				// the map property.
				Map->SetKeyValueProperties(ConstructFProperty(Map, *Params.Inner), ConstructFProperty(Map, *Params.ValueProp));
				Property = Map;
				break;
			}
			}
			AddMetaData(Property, Params.MetaData, Params.NumMetaData);
			return Property;
		}

		void AddProperties(UStruct* Struct, const FPropertyParams* const* Properties, int32 NumProperties)
		{
			for (int32 Index = 0; Index < NumProperties; ++Index)
			{
				// Properties are added in table order.
				Struct->AddCppProperty(ConstructFProperty(Struct, *Properties[Index]));
			}
		}
	}

	void ConstructUClass(UClass*& OutSingleton, const FClassParams& Params)
	{
		// A non-null singleton means the type already exists, so repeated requests for the same
		// class build it only once.
		if (OutSingleton)
		{
			return;
		}
		// CreatePackage returns an existing package, so all types naming one package share it.
		UPackage* Package = CreatePackage(Params.PackageName);
		UClass* NewClass = NewReflectionObject<UClass>(Package, Params.NameUTF8);
		// The singleton is set before the super class, properties and functions are resolved. A
		// lookup that comes back to this class during that work then hits the early return above
		// instead of building a second class with the same name.
		OutSingleton = NewClass;

		NewClass->SetCppPrefix(static_cast<TCHAR>(Params.CppPrefix));
		NewClass->ClassConstructor = Params.ClassConstructor;
		NewClass->SetPropertiesSize(Params.PropertiesSize);
		NewClass->SetMinAlignment(Params.Alignment);
		UClass* Super = Params.SuperClassFunc ? Params.SuperClassFunc() : nullptr;
		NewClass->SetSuperStruct(Super);
		// The inheritable bits of the super's flags are added afterwards, so a class whose super
		// carries a CLASS_Inherit flag has it even if its own table lacks it.
		NewClass->ClassFlags = Params.ClassFlags | CLASS_Native | CLASS_Constructed;
		if (Super)
		{
			NewClass->ClassFlags |= Super->ClassFlags & CLASS_Inherit;
		}
		// The table's config name is used if given, else the super's, else Engine. For example, a
		// class with none under a super configured as Game gets Game, and a root class with none
		// gets Engine.
		NewClass->ClassConfigName = Params.ConfigNameUTF8 ? NameFromUTF8(Params.ConfigNameUTF8) : Super ? Super->ClassConfigName : FName(TEXT("Engine"));
		AddMetaData(NewClass, Params.MetaData, Params.NumMetaData);
		AddProperties(NewClass, Params.Properties, Params.NumProperties);

		// Each function becomes a UFunction inside the class, with its parameters as its
		// properties in table order. Bind runs only after those properties are in place, then
		// AddChild links the function into the class.
		for (int32 Index = 0; Index < Params.NumFunctions; ++Index)
		{
			const FFunctionParams& FunctionParams = *Params.Functions[Index];
			UFunction* Function = NewReflectionObject<UFunction>(NewClass, FunctionParams.NameUTF8);
			Function->FunctionFlags = FunctionParams.FunctionFlags;
			Function->SetNativeFunc(FunctionParams.NativeFunc);
			// ParmsSize keeps only 16 bits; the full size goes to SetPropertiesSize.
			Function->ParmsSize = static_cast<uint16>(FunctionParams.ParmsSize);
			Function->SetPropertiesSize(FunctionParams.ParmsSize);
			Function->SetMinAlignment(FunctionParams.ParmsAlignment);
			AddMetaData(Function, FunctionParams.MetaData, FunctionParams.NumMetaData);
			AddProperties(Function, FunctionParams.Properties, FunctionParams.NumProperties);
			Function->Bind();
			NewClass->AddChild(Function);
		}
	}

	void ConstructUScriptStruct(UScriptStruct*& OutSingleton, const FStructParams& Params)
	{
		if (OutSingleton)
		{
			return;
		}
		UPackage* Package = CreatePackage(Params.PackageName);
		UScriptStruct* NewStruct = NewReflectionObject<UScriptStruct>(Package, Params.NameUTF8);
		OutSingleton = NewStruct;

		// Struct ops are optional, and the native flags below are derived only when they exist.
		// Example: ops reporting a zero constructor, no destructor and no copy add
		// ZeroConstructor, NoDestructor and IsPlainOldData. A custom copy gives CopyNative in
		// place of IsPlainOldData.
		UScriptStruct::ICppStructOps* Ops = Params.NewStructOps ? Params.NewStructOps() : nullptr;
		NewStruct->SetCppStructOps(Ops);
		NewStruct->StructFlags = Params.StructFlags | STRUCT_Native;
		if (Ops)
		{
			NewStruct->StructFlags |= Ops->HasZeroConstructor() ? STRUCT_ZeroConstructor : STRUCT_NoFlags;
			NewStruct->StructFlags |= Ops->HasDestructor() ? STRUCT_NoFlags : STRUCT_NoDestructor;
			NewStruct->StructFlags |= Ops->HasCopy() ? STRUCT_CopyNative : STRUCT_IsPlainOldData;
		}
		NewStruct->SetSuperStruct(Params.SuperFunc ? Params.SuperFunc() : nullptr);
		AddMetaData(NewStruct, Params.MetaData, Params.NumMetaData);
		AddProperties(NewStruct, Params.Properties, Params.NumProperties);
	}

	void ConstructUEnum(UEnum*& OutSingleton, const FEnumParams& Params)
	{
		if (OutSingleton)
		{
			return;
		}
		UPackage* Package = CreatePackage(Params.PackageName);
		UEnum* NewEnum = NewReflectionObject<UEnum>(Package, Params.NameUTF8);
		OutSingleton = NewEnum;

		// The C++ type name is taken to be the reflected name.
		NewEnum->CppType = StringFromUTF8(Params.NameUTF8);
		TArray<TPair<FName, int64>> Names;
		// Enumerators keep table order; names and values are copied as given.
		for (int32 Index = 0; Index < Params.NumEnumerators; ++Index)
		{
			Names.Emplace(NameFromUTF8(Params.Enumerators[Index].NameUTF8), Params.Enumerators[Index].Value);
		}
		NewEnum->SetEnums(Names, Params.CppForm, Params.EnumFlags, true);
		AddMetaData(NewEnum, Params.MetaData, Params.NumMetaData);
	}

	// ---- registration -------------------------------------------------------------------------------

	namespace
	{
		/** Registrations not built yet; a function-local static, as libraries register during their load. */
		struct FPendingRegistrations
		{
			// Guards Infos against registration and processing happening on different threads.
			std::mutex Mutex;
			// Registrations not yet processed; each must stay alive until processing takes it or
			// its destructor removes it.
			std::vector<FRegisterCompiledInInfo*> Infos;

			static FPendingRegistrations& Get()
			{
				// Created on first use, so a registration made during any library's static
				// initialisation finds it whatever the order. It is never deleted, so registration
				// destructors running at exit still find it.
				static FPendingRegistrations* const Pending = new FPendingRegistrations();
				return *Pending;
			}
		};
	}

	FRegisterCompiledInInfo::FRegisterCompiledInInfo(const TCHAR* InPackageName, UEnum* (*const* InEnums)(), size_t InNumEnums,
		UScriptStruct* (*const* InStructs)(), size_t InNumStructs, UClass* (*const* InClasses)(), size_t InNumClasses)
		: PackageName(InPackageName), Enums(InEnums), NumEnums(InNumEnums), Structs(InStructs), NumStructs(InNumStructs),
		Classes(InClasses), NumClasses(InNumClasses)
	{
		FPendingRegistrations& Pending = FPendingRegistrations::Get();
		std::lock_guard<std::mutex> Lock(Pending.Mutex);
		// Only the pointer is kept; its tables are read when ProcessNewlyLoadedUObjects next runs.
		Pending.Infos.push_back(this);
	}

	FRegisterCompiledInInfo::~FRegisterCompiledInInfo()
	{
		FPendingRegistrations& Pending = FPendingRegistrations::Get();
		std::lock_guard<std::mutex> Lock(Pending.Mutex);
		// Removal keeps a destroyed registration from being read later. If processing already took
		// it, nothing is found and nothing changes.
		Pending.Infos.erase(std::remove(Pending.Infos.begin(), Pending.Infos.end(), this), Pending.Infos.end());
	}
}

void ProcessNewlyLoadedUObjects(FName Package, bool bCanProcessNewlyLoadedObjects)
{
	using namespace UECodeGen_Private;
	FPendingRegistrations& Pending = FPendingRegistrations::Get();
	// Registrations added while a round builds its types, for example by a library loaded
	// meanwhile, stay in Pending for the next round. The loop ends on the first round that finds
	// the list empty.
	while (true)
	{
		// Take the list out first: building a type may look things up, which lands back here.
		std::vector<FRegisterCompiledInInfo*> Infos;
		{
			std::lock_guard<std::mutex> Lock(Pending.Mutex);
			// The swap empties the shared list in one step. std::mutex is not recursive, so the
			// lock must be released before building, since building can call back into this
			// function.
			Infos.swap(Pending.Infos);
		}
		if (Infos.empty())
		{
			return;
		}
		for (FRegisterCompiledInInfo* Info : Infos)
		{
			// For each registration the order is: package, enums, structs, then classes, each
			// through its generated getter. Processed entries are not put back, so each
			// registration is handled once.
			CreatePackage(Info->PackageName);
			for (size_t Index = 0; Index < Info->NumEnums; ++Index)
			{
				Info->Enums[Index]();
			}
			for (size_t Index = 0; Index < Info->NumStructs; ++Index)
			{
				Info->Structs[Index]();
			}
			for (size_t Index = 0; Index < Info->NumClasses; ++Index)
			{
				Info->Classes[Index]();
			}
		}
	}
}

namespace UECodeGen_Private
{
	// As the engine's object module does: whenever a module is loaded, its compiled-in types are
	// built at once, on the loading thread, before any of its objects or threads can ask for them.
	// Building is not locked, so nothing may build a type lazily from two threads at once.
	struct FBuildTypesOnModuleLoad
	{
		FBuildTypesOnModuleLoad()
		{
			// Runs after each module load. The module name is not passed on, so every pending
			// registration is built, whichever library it came from.
			FModuleManager::Get().OnProcessLoadedObjectsCallback().AddLambda([](FName, bool bCanProcess)
			{
				ProcessNewlyLoadedUObjects(NAME_None, bCanProcess);
			});
		}
	};
	// Constructed during this library's static initialisation, so the callback is in place before
	// later modules load.
	static FBuildTypesOnModuleLoad GBuildTypesOnModuleLoad;
}
