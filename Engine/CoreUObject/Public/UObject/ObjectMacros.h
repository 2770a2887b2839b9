// The reflection markup (UCLASS, UPROPERTY, GENERATED_BODY ...), the flag words of classes, structs,
// functions, properties and objects, and the class-declaration macros the generated code uses.
//
// The markup macros expand to nothing for the compiler; vantrel-header-tool reads them. GENERATED_BODY()
// expands to `<CURRENT_FILE_ID>_<line>_GENERATED_BODY`, a macro that the header's `.generated.h` defines.
#pragma once

#include "CoreTypes.h"
#include "Misc/EnumClassFlags.h"
#include "UObject/NameTypes.h"

#include <new>

class UObject;
class UField;
class UStruct;
class UClass;
class UScriptStruct;
class UEnum;
class UFunction;
class UPackage;
class FObjectInitializer;
class FVTableHelper;
struct FFrame;

// ---- markup read by the header tool --------------------------------------------------------------

#define UCLASS(...)
#define USTRUCT(...)
#define UENUM(...)
#define UPROPERTY(...)
#define UFUNCTION(...)
#define UMETA(...)
#define UPARAM(...)
#define UINTERFACE(...)
#define UDELEGATE(...)

#define BODY_MACRO_COMBINE_INNER(A, B, C, D) A##B##C##D
#define BODY_MACRO_COMBINE(A, B, C, D) BODY_MACRO_COMBINE_INNER(A, B, C, D)

#define GENERATED_BODY(...) BODY_MACRO_COMBINE(CURRENT_FILE_ID, _, __LINE__, _GENERATED_BODY)
#define GENERATED_BODY_LEGACY(...) BODY_MACRO_COMBINE(CURRENT_FILE_ID, _, __LINE__, _GENERATED_BODY)
#define GENERATED_UCLASS_BODY(...) GENERATED_BODY_LEGACY()
#define GENERATED_USTRUCT_BODY(...) GENERATED_BODY()

/** Members of an already exported type need no export macro of their own. */
#define NO_API

#define STRUCT_OFFSET(Struct, Member) offsetof(Struct, Member)

// ---- flags ---------------------------------------------------------------------------------------

/** Flags of a UClass; values as the engine's. */
enum EClassFlags : uint32
{
	CLASS_None = 0x00000000u,
	CLASS_Abstract = 0x00000001u,
	CLASS_DefaultConfig = 0x00000002u,
	CLASS_Config = 0x00000004u,
	CLASS_Transient = 0x00000008u,
	CLASS_Optional = 0x00000010u,
	CLASS_MatchedSerializers = 0x00000020u,
	CLASS_ProjectUserConfig = 0x00000040u,
	CLASS_Native = 0x00000080u,
	CLASS_NotPlaceable = 0x00000200u,
	CLASS_PerObjectConfig = 0x00000400u,
	CLASS_ReplicationDataIsSetUp = 0x00000800u,
	CLASS_EditInlineNew = 0x00001000u,
	CLASS_CollapseCategories = 0x00002000u,
	CLASS_Interface = 0x00004000u,
	CLASS_Const = 0x00010000u,
	CLASS_NeedsDeferredDependencyLoading = 0x00020000u,
	CLASS_CompiledFromBlueprint = 0x00040000u,
	CLASS_MinimalAPI = 0x00080000u,
	CLASS_RequiredAPI = 0x00100000u,
	CLASS_DefaultToInstanced = 0x00200000u,
	CLASS_TokenStreamAssembled = 0x00400000u,
	CLASS_HasInstancedReference = 0x00800000u,
	CLASS_Hidden = 0x01000000u,
	CLASS_Deprecated = 0x02000000u,
	CLASS_HideDropDown = 0x04000000u,
	CLASS_GlobalUserConfig = 0x08000000u,
	CLASS_Intrinsic = 0x10000000u,
	CLASS_Constructed = 0x20000000u,
	CLASS_ConfigDoNotCheckDefaults = 0x40000000u,
	CLASS_NewerVersionExists = 0x80000000u,

	/** Flags a class passes on to the classes derived from it. */
	CLASS_Inherit = CLASS_Transient | CLASS_Optional | CLASS_DefaultConfig | CLASS_Config | CLASS_PerObjectConfig
		| CLASS_ConfigDoNotCheckDefaults | CLASS_NotPlaceable | CLASS_Const | CLASS_HasInstancedReference | CLASS_Deprecated
		| CLASS_DefaultToInstanced | CLASS_GlobalUserConfig | CLASS_ProjectUserConfig | CLASS_NeedsDeferredDependencyLoading,
};
ENUM_CLASS_FLAGS(EClassFlags)

/** The header tool marks every class it generates as intrinsic (built into the library). */
#define COMPILED_IN_FLAGS(TStaticFlags) (TStaticFlags | CLASS_Intrinsic)

/** Fast-cast bits of the field classes (properties); see FFieldClass. */
enum EClassCastFlags : uint64
{
	CASTCLASS_None = 0x0000000000000000ull,
	CASTCLASS_FField = 0x0000000000000001ull,
	CASTCLASS_FProperty = 0x0000000000000002ull,
	CASTCLASS_FNumericProperty = 0x0000000000000004ull,
	CASTCLASS_FInt8Property = 0x0000000000000008ull,
	CASTCLASS_FByteProperty = 0x0000000000000010ull,
	CASTCLASS_FInt16Property = 0x0000000000000020ull,
	CASTCLASS_FIntProperty = 0x0000000000000040ull,
	CASTCLASS_FInt64Property = 0x0000000000000080ull,
	CASTCLASS_FUInt16Property = 0x0000000000000100ull,
	CASTCLASS_FUInt32Property = 0x0000000000000200ull,
	CASTCLASS_FUInt64Property = 0x0000000000000400ull,
	CASTCLASS_FFloatProperty = 0x0000000000000800ull,
	CASTCLASS_FDoubleProperty = 0x0000000000001000ull,
	CASTCLASS_FBoolProperty = 0x0000000000002000ull,
	CASTCLASS_FStrProperty = 0x0000000000004000ull,
	CASTCLASS_FNameProperty = 0x0000000000008000ull,
	CASTCLASS_FTextProperty = 0x0000000000010000ull,
	CASTCLASS_FEnumProperty = 0x0000000000020000ull,
	CASTCLASS_FStructProperty = 0x0000000000040000ull,
	CASTCLASS_FObjectPropertyBase = 0x0000000000080000ull,
	CASTCLASS_FObjectProperty = 0x0000000000100000ull,
	CASTCLASS_FClassProperty = 0x0000000000200000ull,
	CASTCLASS_FArrayProperty = 0x0000000000400000ull,
	CASTCLASS_FMapProperty = 0x0000000000800000ull,
};
ENUM_CLASS_FLAGS(EClassCastFlags)

/** Flags of a UScriptStruct. */
enum EStructFlags : uint32
{
	STRUCT_NoFlags = 0x00000000u,
	STRUCT_Native = 0x00000001u,
	STRUCT_IdenticalNative = 0x00000002u,
	STRUCT_HasInstancedReference = 0x00000004u,
	STRUCT_NoExport = 0x00000008u,
	STRUCT_Atomic = 0x00000010u,
	STRUCT_Immutable = 0x00000020u,
	STRUCT_AddStructReferencedObjects = 0x00000040u,
	STRUCT_RequiredAPI = 0x00000200u,
	STRUCT_NetSerializeNative = 0x00000400u,
	STRUCT_SerializeNative = 0x00000800u,
	STRUCT_CopyNative = 0x00001000u,
	STRUCT_IsPlainOldData = 0x00002000u,
	STRUCT_NoDestructor = 0x00004000u,
	STRUCT_ZeroConstructor = 0x00008000u,
};
ENUM_CLASS_FLAGS(EStructFlags)

/** Flags of a UFunction; values as the engine's. */
enum EFunctionFlags : uint32
{
	FUNC_None = 0x00000000u,
	FUNC_Final = 0x00000001u,
	FUNC_RequiredAPI = 0x00000002u,
	FUNC_BlueprintAuthorityOnly = 0x00000004u,
	FUNC_BlueprintCosmetic = 0x00000008u,
	FUNC_Net = 0x00000040u,
	FUNC_NetReliable = 0x00000080u,
	FUNC_NetRequest = 0x00000100u,
	FUNC_Exec = 0x00000200u,
	FUNC_Native = 0x00000400u,
	FUNC_Event = 0x00000800u,
	FUNC_NetResponse = 0x00001000u,
	FUNC_Static = 0x00002000u,
	FUNC_NetMulticast = 0x00004000u,
	FUNC_UbergraphFunction = 0x00008000u,
	FUNC_MulticastDelegate = 0x00010000u,
	FUNC_Public = 0x00020000u,
	FUNC_Private = 0x00040000u,
	FUNC_Protected = 0x00080000u,
	FUNC_Delegate = 0x00100000u,
	FUNC_NetServer = 0x00200000u,
	FUNC_HasOutParms = 0x00400000u,
	FUNC_HasDefaults = 0x00800000u,
	FUNC_NetClient = 0x01000000u,
	FUNC_DLLImport = 0x02000000u,
	FUNC_BlueprintCallable = 0x04000000u,
	FUNC_BlueprintEvent = 0x08000000u,
	FUNC_BlueprintPure = 0x10000000u,
	FUNC_EditorOnly = 0x20000000u,
	FUNC_Const = 0x40000000u,
	FUNC_NetValidate = 0x80000000u,
	FUNC_AllFlags = 0xFFFFFFFFu,
};
ENUM_CLASS_FLAGS(EFunctionFlags)

/** Flags of a property; values as the engine's. */
enum EPropertyFlags : uint64
{
	CPF_None = 0,
	CPF_Edit = 0x0000000000000001ull,
	CPF_ConstParm = 0x0000000000000002ull,
	CPF_BlueprintVisible = 0x0000000000000004ull,
	CPF_ExportObject = 0x0000000000000008ull,
	CPF_BlueprintReadOnly = 0x0000000000000010ull,
	CPF_Net = 0x0000000000000020ull,
	CPF_EditFixedSize = 0x0000000000000040ull,
	CPF_Parm = 0x0000000000000080ull,
	CPF_OutParm = 0x0000000000000100ull,
	CPF_ZeroConstructor = 0x0000000000000200ull,
	CPF_ReturnParm = 0x0000000000000400ull,
	CPF_DisableEditOnTemplate = 0x0000000000000800ull,
	CPF_NonNullable = 0x0000000000001000ull,
	CPF_Transient = 0x0000000000002000ull,
	CPF_Config = 0x0000000000004000ull,
	CPF_RequiredParm = 0x0000000000008000ull,
	CPF_DisableEditOnInstance = 0x0000000000010000ull,
	CPF_EditConst = 0x0000000000020000ull,
	CPF_GlobalConfig = 0x0000000000040000ull,
	CPF_InstancedReference = 0x0000000000080000ull,
	CPF_DuplicateTransient = 0x0000000000200000ull,
	CPF_SaveGame = 0x0000000001000000ull,
	CPF_NoClear = 0x0000000002000000ull,
	CPF_ReferenceParm = 0x0000000008000000ull,
	CPF_BlueprintAssignable = 0x0000000010000000ull,
	CPF_Deprecated = 0x0000000020000000ull,
	CPF_IsPlainOldData = 0x0000000040000000ull,
	CPF_RepSkip = 0x0000000080000000ull,
	CPF_RepNotify = 0x0000000100000000ull,
	CPF_Interp = 0x0000000200000000ull,
	CPF_NonTransactional = 0x0000000400000000ull,
	CPF_EditorOnly = 0x0000000800000000ull,
	CPF_NoDestructor = 0x0000001000000000ull,
	CPF_AutoWeak = 0x0000004000000000ull,
	CPF_ContainsInstancedReference = 0x0000008000000000ull,
	CPF_AssetRegistrySearchable = 0x0000010000000000ull,
	CPF_SimpleDisplay = 0x0000020000000000ull,
	CPF_AdvancedDisplay = 0x0000040000000000ull,
	CPF_Protected = 0x0000080000000000ull,
	CPF_BlueprintCallable = 0x0000100000000000ull,
	CPF_BlueprintAuthorityOnly = 0x0000200000000000ull,
	CPF_TextExportTransient = 0x0000400000000000ull,
	CPF_NonPIEDuplicateTransient = 0x0000800000000000ull,
	CPF_ExposeOnSpawn = 0x0001000000000000ull,
	CPF_PersistentInstance = 0x0002000000000000ull,
	CPF_UObjectWrapper = 0x0004000000000000ull,
	CPF_HasGetValueTypeHash = 0x0008000000000000ull,
	CPF_NativeAccessSpecifierPublic = 0x0010000000000000ull,
	CPF_NativeAccessSpecifierProtected = 0x0020000000000000ull,
	CPF_NativeAccessSpecifierPrivate = 0x0040000000000000ull,
	CPF_SkipSerialization = 0x0080000000000000ull,
	CPF_TObjectPtr = 0x0100000000000000ull,
	CPF_TObjectPtrWrapper = CPF_UObjectWrapper | CPF_TObjectPtr,
	CPF_AllFlags = 0xFFFFFFFFFFFFFFFFull,
};
ENUM_CLASS_FLAGS(EPropertyFlags)

/** Flags of an object; values as the engine's. */
enum EObjectFlags : uint32
{
	RF_NoFlags = 0x00000000u,
	RF_Public = 0x00000001u,
	RF_Standalone = 0x00000002u,
	RF_MarkAsNative = 0x00000004u,
	RF_Transactional = 0x00000008u,
	RF_ClassDefaultObject = 0x00000010u,
	RF_ArchetypeObject = 0x00000020u,
	RF_Transient = 0x00000040u,
	RF_MarkAsRootSet = 0x00000080u,
	RF_TagGarbageTemp = 0x00000100u,
	RF_NeedInitialization = 0x00000200u,
	RF_NeedLoad = 0x00000400u,
	RF_BeginDestroyed = 0x00008000u,
	RF_FinishDestroyed = 0x00010000u,
	RF_DefaultSubObject = 0x00040000u,
	RF_WasLoaded = 0x00080000u,
	RF_DuplicateTransient = 0x00800000u,
	RF_AllFlags = 0xFFFFFFFFu,
};
ENUM_CLASS_FLAGS(EObjectFlags)

/** Object state kept in the global object array rather than in the object. */
enum class EInternalObjectFlags : int32
{
	None = 0,
	/** Marked for destruction: weak pointers and IsValid() see the object as gone. */
	Garbage = 1 << 21,
	/** Kept by AddToRoot(). */
	RootSet = 1 << 30,
};
ENUM_CLASS_FLAGS(EInternalObjectFlags)

/** Flags of a package. */
enum EPackageFlags : uint32
{
	PKG_None = 0x00000000u,
	PKG_CompiledIn = 0x00000010u,
	PKG_ContainsScript = 0x00000020u,
	PKG_TransientFlags = 0x00000000u,
};
ENUM_CLASS_FLAGS(EPackageFlags)

/** Flags of a UEnum. */
enum class EEnumFlags : uint8
{
	None = 0,
	/** The enumerators are bit flags. */
	Flags = 0x01,
	NewerVersionExists = 0x02,
};
ENUM_CLASS_FLAGS(EEnumFlags)

// ---- class declaration ---------------------------------------------------------------------------

/**
 * The members every UObject class declares: Super/ThisClass, StaticClass() and friends. The generated
 * body macro and CoreUObject's own classes both use it.
 */
#define DECLARE_CLASS(TClass, TSuperClass, TStaticFlags, TStaticCastFlags, TPackage, TRequiredAPI) \
private: \
	TClass& operator=(TClass&&) = delete; \
	TClass& operator=(const TClass&) = delete; \
	TRequiredAPI static UClass* GetPrivateStaticClass(); \
public: \
	static constexpr EClassFlags StaticClassFlags = EClassFlags(TStaticFlags); \
	typedef TSuperClass Super; \
	typedef TClass ThisClass; \
	inline static UClass* StaticClass() { return GetPrivateStaticClass(); } \
	inline static const TCHAR* StaticPackage() { return TPackage; } \
	inline static EClassCastFlags StaticClassCastFlags() { return TStaticCastFlags; }

/** The class constructor a UClass calls to build an object in memory the object system allocated. */
#define DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(TClass) \
	static void __DefaultConstructor(const FObjectInitializer& X) { ::new (static_cast<void*>(X.GetObj())) TClass(X); }

#define DEFINE_DEFAULT_CONSTRUCTOR_CALL(TClass) \
	static void __DefaultConstructor(const FObjectInitializer& X) { ::new (static_cast<void*>(X.GetObj())) TClass(); }

#include "UObject/ReflectedTypeAccessors.h"
