// The object system: names and paths, packages, NewObject's checks, lifetime and weak pointers,
// casts, iteration, UObject delegate bindings, and the reflection of the core structs.
#include "CoreUObjectTestTypes.h"

#include "Containers/StringConv.h"
#include "Delegates/Delegate.h"
#include "Templates/SubclassOf.h"
#include "UObject/Class.h"
#include "UObject/NoExportTypes.h"
#include "UObject/Package.h"
#include "UObject/UObjectIterator.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>

namespace
{
	// Converts through TCHAR_TO_UTF8 so gtest can compare and print the text; the converted buffer
	// is copied into the std::string before the full expression ends.
	std::string Utf8(const FString& Text)
	{
		return TCHAR_TO_UTF8(*Text);
	}

	// Keeps the order of the input array, so any comparison against a name list also checks the
	// order that GetObjectsWithOuter produced.
	std::vector<std::string> NamesOf(const TArray<UObject*>& Objects)
	{
		std::vector<std::string> Names;
		for (const UObject* Object : Objects)
		{
			Names.push_back(Utf8(Object->GetName()));
		}
		return Names;
	}

	// Declared inside the anonymous namespace, so these delegate types exist only in this file;
	// the single-cast one returns int32, the multicast one returns nothing.
	DECLARE_DELEGATE_RetVal_OneParam(int32, FTestIntDelegate, int32);
	DECLARE_MULTICAST_DELEGATE_OneParam(FTestMulticast, int32);

	TEST(CoreUObject, BuiltInClassesDescribeThemselves)
	{
		UClass* ClassClass = UClass::StaticClass();
		// The metaclass refers to itself: asking UClass's class object for its class gives back
		// the same object.
		EXPECT_EQ(ClassClass->GetClass(), ClassClass) << "the class of UClass is UClass";
		EXPECT_EQ(UObject::StaticClass()->GetClass(), ClassClass);
		EXPECT_EQ(UObject::StaticClass()->GetSuperClass(), nullptr);
		EXPECT_EQ(UScriptStruct::StaticClass()->GetSuperClass(), UStruct::StaticClass());
		EXPECT_TRUE(UFunction::StaticClass()->IsChildOf(UField::StaticClass()));
		// Compiled-in classes live at /Script/<module>.<name without the U prefix>, which is how
		// UObject becomes CoreUObject.Object.
		EXPECT_EQ(Utf8(UObject::StaticClass()->GetPathName()), "/Script/CoreUObject.Object");
		EXPECT_EQ(Utf8(UObject::StaticClass()->ClassConfigName.ToString()), "Engine");
		EXPECT_TRUE(UField::StaticClass()->HasAnyClassFlags(CLASS_Abstract));
		EXPECT_EQ(Utf8(GetTransientPackage()->GetPathName()), "/Engine/Transient");
		EXPECT_EQ(GetTransientPackage()->GetClass(), UPackage::StaticClass());
		EXPECT_TRUE(FindPackage(nullptr, TEXT("/Script/CoreUObject"))->HasAnyPackageFlags(PKG_CompiledIn));
		// The test classes are registered in the test program's own script package, not in
		// CoreUObject's.
		EXPECT_EQ(Utf8(UTestObject::StaticClass()->GetPathName()), "/Script/CoreUObjectTests.TestObject");
	}

	TEST(CoreUObject, ObjectsGetUniqueNamesPathsAndOuters)
	{
		// With no outer and no name, the object still gets created and receives a generated name
		// of the form TestObject_<number>, checked below.
		UTestObject* First = NewObject<UTestObject>();
		UTestObject* Second = NewObject<UTestObject>();
		ASSERT_TRUE(First && Second);
		EXPECT_NE(First->GetFName(), Second->GetFName());
		EXPECT_TRUE(First->GetName().StartsWith(TEXT("TestObject_")));

		UTestObject* Outer = NewObject<UTestObject>(GetTransientPackage(), TEXT("PathOuter"));
		UTestChild* Inner = NewObject<UTestChild>(Outer, TEXT("PathInner"));
		UTestChild* Nested = NewObject<UTestChild>(Inner, TEXT("PathNested"));
		// The separator depends on depth: '.' comes after the package, ':' comes before the first
		// subobject, and '.' is used again below that, so PathNested ends up as
		// ".PathOuter:PathInner.PathNested".
		EXPECT_EQ(Utf8(Outer->GetPathName()), "/Engine/Transient.PathOuter");
		EXPECT_EQ(Utf8(Inner->GetPathName()), "/Engine/Transient.PathOuter:PathInner");
		EXPECT_EQ(Utf8(Nested->GetPathName()), "/Engine/Transient.PathOuter:PathInner.PathNested");
		// The full name is the class name without its prefix, a space, and then the path name.
		EXPECT_EQ(Utf8(Inner->GetFullName()), "TestChild /Engine/Transient.PathOuter:PathInner");
		EXPECT_EQ(Nested->GetPackage(), GetTransientPackage());
		// GetTypedOuter walks up the outer chain and stops at the first match; Inner is a
		// UTestChild and therefore a UTestObject, so it wins over Outer.
		EXPECT_EQ(Nested->GetTypedOuter<UTestObject>(), Inner);
		EXPECT_TRUE(Nested->IsIn(Outer));

		// A null outer makes the lookup treat the string as a complete path from the package down.
		EXPECT_EQ(FindObject<UTestChild>(nullptr, TEXT("/Engine/Transient.PathOuter:PathInner.PathNested")), Nested);
		EXPECT_EQ(FindObject<UTestObject>(Outer, TEXT("PathInner")), Inner);
		// PathOuter exists but is a UTestObject, and the class filter turns a
		// found-but-wrong-class object into null.
		EXPECT_EQ(FindObject<UTestChild>(GetTransientPackage(), TEXT("PathOuter")), nullptr) << "found object is not of the class asked for";
		EXPECT_EQ(FindObjectFast<UTestObject>(Inner, FName(TEXT("pathnested"))), Nested) << "names compare without case";

		TArray<UObject*> Direct;
		// The last argument picks between direct inners only (false) and the whole subtree (true).
		GetObjectsWithOuter(Outer, Direct, false);
		EXPECT_EQ(NamesOf(Direct), (std::vector<std::string>{ "PathInner" }));
		TArray<UObject*> All;
		GetObjectsWithOuter(Outer, All, true);
		// The expected list also pins the order, with the direct inner reported before its own
		// inner.
		EXPECT_EQ(NamesOf(All), (std::vector<std::string>{ "PathInner", "PathNested" }));

		DestroyObject(Outer);
		DestroyObject(First);
		DestroyObject(Second);
		// After destruction, the outer's full path no longer resolves to anything.
		EXPECT_EQ(FindObject<UObject>(nullptr, TEXT("/Engine/Transient.PathOuter")), nullptr);
	}

	TEST(CoreUObject, NewObjectRefusesWhatTheEngineRefuses)
	{
		EXPECT_EQ(NewObject<UTestAbstract>(), nullptr) << "abstract class";
		// Here an explicit null outer makes NewObject fail, unlike the argument-free call above,
		// which does create an object.
		EXPECT_EQ(NewObject<UTestObject>(nullptr, UTestObject::StaticClass()), nullptr) << "no outer";
		// The class argument must be T or derived from it; UPackage is not a UTestObject, so the
		// result is null.
		EXPECT_EQ(NewObject<UTestObject>(GetTransientPackage(), UPackage::StaticClass()), nullptr) << "class is not a T";

		UTestObject* Named = NewObject<UTestObject>(GetTransientPackage(), TEXT("Taken"));
		ASSERT_NE(Named, nullptr);
		// A clash with an existing name in the same outer gives null and does not replace the
		// existing object.
		EXPECT_EQ(NewObject<UTestObject>(GetTransientPackage(), TEXT("Taken")), nullptr) << "name in use in the same outer";
		// Name uniqueness is checked per outer: with Named as the outer, the name "Taken" is free
		// again.
		UTestObject* ElsewhereSameName = NewObject<UTestObject>(Named, TEXT("Taken"));
		EXPECT_NE(ElsewhereSameName, nullptr) << "the same name in another outer is fine";
		DestroyObject(Named);
	}

	TEST(CoreUObject, WeakPointersSeeMarkedAndDestroyedObjectsAsGone)
	{
		UTestObject* Object = NewObject<UTestObject>();
		// Covers both the typed and the untyped weak pointer, so the checks after collection apply
		// to both kinds.
		TWeakObjectPtr<UTestObject> Weak(Object);
		FWeakObjectPtr Untyped(Object);
		EXPECT_EQ(Weak.Get(), Object);
		EXPECT_TRUE(IsValid(Object));

		// Marking only flags the object; its memory stays until the next collection, which is why
		// Get(true) below can still return it.
		Object->MarkAsGarbage();
		EXPECT_FALSE(Weak.IsValid());
		EXPECT_EQ(Weak.Get(), nullptr);
		// The true argument asks for the object even when it is flagged as garbage, as long as it
		// has not been freed yet.
		EXPECT_EQ(Weak.Get(true), Object) << "still there for who asks even if garbage";
		EXPECT_FALSE(IsValid(Object));

		// The static counters are shared by all tests, so the check uses the difference across one
		// collection: exactly one destructor call for this object.
		const int32 DestroyedBefore = UTestObject::DestructorCalls;
		CollectGarbage();
		EXPECT_EQ(UTestObject::DestructorCalls, DestroyedBefore + 1);
		EXPECT_EQ(Weak.Get(true), nullptr);
		// Stale means the pointer once referred to an object that is now gone; a
		// default-constructed pointer is explicitly null instead (checked below).
		EXPECT_TRUE(Weak.IsStale());
		EXPECT_FALSE(Untyped.IsValid());

		// A new object may take the freed slot; the old weak pointer must not see it.
		UTestObject* Successor = NewObject<UTestObject>();
		EXPECT_EQ(Weak.Get(), nullptr);
		// An empty weak pointer is invalid without being stale, which is what separates never-set
		// from gone.
		EXPECT_FALSE(TWeakObjectPtr<UTestObject>().IsValid());
		EXPECT_TRUE(TWeakObjectPtr<UTestObject>().IsExplicitlyNull());
		DestroyObject(Successor);
	}

	TEST(CoreUObject, CollectGarbageFreesMarkedObjectsWithTheirInnersAndKeepsRootedOnes)
	{
		UTestObject* Outer = NewObject<UTestObject>();
		// The inner is kept only through a weak pointer, so it can be checked after collection
		// without holding a dangling raw pointer.
		TWeakObjectPtr<UTestObject> WeakInner(NewObject<UTestObject>(Outer));
		UTestObject* Rooted = NewObject<UTestObject>();
		// Rooting keeps the object through collection even though it is marked as garbage below.
		Rooted->AddToRoot();
		UTestObject* Untouched = NewObject<UTestObject>();
		TWeakObjectPtr<UTestObject> WeakUntouched(Untouched);

		const int32 BeginBefore = UTestObject::BeginDestroyCalls;
		// The first call runs BeginDestroy and returns true; the second returns false and does not
		// run it again, so the counter rises by exactly one.
		EXPECT_TRUE(Outer->ConditionalBeginDestroy());
		EXPECT_FALSE(Outer->ConditionalBeginDestroy()) << "BeginDestroy runs once";
		EXPECT_EQ(UTestObject::BeginDestroyCalls, BeginBefore + 1);
		Rooted->MarkAsGarbage();

		CollectGarbage();
		EXPECT_FALSE(WeakInner.IsValid(true)) << "inners go with their outer";
		// The expected +2 is one call from Outer at the explicit call above plus one from the
		// inner during collection; Outer's BeginDestroy is not repeated.
		EXPECT_EQ(UTestObject::BeginDestroyCalls, BeginBefore + 2) << "the inner was destroyed properly too";
		// A raw-pointer check is possible here only because rooting kept the memory alive.
		EXPECT_TRUE(Rooted->IsValidLowLevel()) << "rooted objects are kept";
		EXPECT_TRUE(WeakUntouched.IsValid()) << "nothing unmarked is freed";

		// Rooted is still marked as garbage, so unrooting it and collecting again frees it, and
		// nothing from this test stays rooted.
		Rooted->RemoveFromRoot();
		CollectGarbage();
		DestroyObject(Untouched);
	}

	TEST(CoreUObject, CastsFollowTheClassHierarchy)
	{
		UTestObject* Base = NewObject<UTestObject>();
		UTestChild* Child = NewObject<UTestChild>();
		UObject* ChildAsObject = Child;
		const UObject* ConstChild = Child;

		EXPECT_EQ(Cast<UTestChild>(ChildAsObject), Child);
		EXPECT_EQ(Cast<UTestObject>(ChildAsObject), Child);
		// A base-class instance does not cast down to the child, and the cast gives null rather
		// than failing.
		EXPECT_EQ(Cast<UTestChild>(static_cast<UObject*>(Base)), nullptr);
		EXPECT_EQ(Cast<UTestChild>(static_cast<UObject*>(nullptr)), nullptr);
		// ExactCast accepts only the exact class, so a child instance fails the cast to its parent
		// type.
		EXPECT_EQ(ExactCast<UTestObject>(ChildAsObject), nullptr);
		EXPECT_EQ(ExactCast<UTestChild>(ChildAsObject), Child);
		// Casting a const pointer yields a const pointer of the target type.
		const UTestChild* ConstResult = Cast<UTestChild>(ConstChild);
		EXPECT_EQ(ConstResult, Child);
		EXPECT_EQ(CastChecked<UTestObject>(ChildAsObject), Child);
		// Cast also accepts a TObjectPtr and gives back the same object.
		EXPECT_EQ(Cast<UTestChild>(TObjectPtr<UObject>(Child)), Child);
		EXPECT_TRUE(Child->IsA<UTestObject>());
		EXPECT_FALSE(Base->IsA(UTestChild::StaticClass()));

		// Assigning a UClass to TSubclassOf keeps it only if it is a child of the template type;
		// UTestObject is not a UTestChild, so NotAChild holds null.
		TSubclassOf<UTestObject> ChildClass = UTestChild::StaticClass();
		EXPECT_EQ(ChildClass.Get(), UTestChild::StaticClass());
		TSubclassOf<UTestChild> NotAChild = UTestObject::StaticClass();
		EXPECT_EQ(NotAChild.Get(), nullptr);
		// TSubclassOf hands out the same class default object that the class itself returns.
		EXPECT_EQ(ChildClass.GetDefaultObject(), UTestChild::StaticClass()->GetDefaultObject());

		DestroyObject(Base);
		DestroyObject(Child);
	}

	TEST(CoreUObject, ObjectIteratorListsLivingInstancesOnly)
	{
		// Counts live UTestChild instances, and also checks on each one that the iterator never
		// yields the class default object.
		auto CountChildren = [] {
			int32 Count = 0;
			for (UTestChild* Child : TObjectRange<UTestChild>())
			{
				EXPECT_FALSE(Child->HasAnyFlags(RF_ClassDefaultObject));
				++Count;
			}
			return Count;
		};
		// Forces the class default object to exist before the baseline, so the flag check in the
		// loop would catch it if the iterator returned it.
		UTestChild::StaticClass()->GetDefaultObject();
		// Counts are taken relative to this baseline, because other tests may leave UTestChild
		// objects alive.
		const int32 Before = CountChildren();
		UTestChild* First = NewObject<UTestChild>();
		UTestChild* Second = NewObject<UTestChild>();
		EXPECT_EQ(CountChildren(), Before + 2);
		Second->MarkAsGarbage();
		// An object marked as garbage drops out of the iteration right away, before any collection
		// frees it.
		EXPECT_EQ(CountChildren(), Before + 1);

		int32 Classes = 0;
		// Each class object appears exactly once among all UClass instances.
		for (TObjectIterator<UClass> It; It; ++It)
		{
			Classes += *It == UTestChild::StaticClass() ? 1 : 0;
		}
		EXPECT_EQ(Classes, 1);
		TArray<UClass*> Derived;
		// UTestChild is the only class derived from UTestObject in this program, so it must be the
		// only entry.
		GetDerivedClasses(UTestObject::StaticClass(), Derived);
		EXPECT_EQ(Derived.Num(), 1);
		EXPECT_EQ(Derived[0], UTestChild::StaticClass());
		EXPECT_EQ(GetDefault<UTestChild>(), UTestChild::StaticClass()->GetDefaultObject());
		DestroyObject(First);
		// Destroys First and collects, which frees Second, still marked from above.
		CollectGarbage();
	}

	TEST(CoreUObject, DelegatesBoundToObjectsStopWhenTheObjectIsGone)
	{
		UTestObject* Object = NewObject<UTestObject>();
		// Both CreateUObject and AddUObject tie the binding to the object's liveness, not just to
		// its address.
		FTestIntDelegate Delegate = FTestIntDelegate::CreateUObject(Object, &UTestObject::Twice);
		FTestMulticast Multicast;
		Multicast.AddUObject(Object, &UTestObject::Record);
		int32 LambdaCalls = 0;
		FTestMulticast WeakLambda;
		// The lambda runs only while Object is alive; it captures LambdaCalls by reference, and
		// that variable outlives both delegates in this scope.
		WeakLambda.AddWeakLambda(Object, [&LambdaCalls](int32) { ++LambdaCalls; });

		ASSERT_TRUE(Delegate.IsBound());
		EXPECT_EQ(Delegate.Execute(21), 42);
		Multicast.Broadcast(7);
		WeakLambda.Broadcast(7);
		// Only the AddUObject binding records into Received; the weak lambda changes LambdaCalls
		// instead.
		EXPECT_EQ(Object->Received.Num(), 1);
		EXPECT_EQ(LambdaCalls, 1);

		Object->MarkAsGarbage();
		// A garbage-marked object already counts as gone for its bindings, even before it is
		// collected.
		EXPECT_FALSE(Delegate.IsBound()) << "a marked object is gone for its bindings";
		CollectGarbage();
		EXPECT_FALSE(Delegate.IsBound());
		// Broadcasting with dead bindings calls nothing; Received can no longer be read because
		// Object has been freed, so only LambdaCalls is checked.
		Multicast.Broadcast(8);
		WeakLambda.Broadcast(8);
		EXPECT_EQ(LambdaCalls, 1);
	}

	TEST(CoreUObject, CoreStructsHaveReflectionWithTheirMembersAndOps)
	{
		struct FCase
		{
			UScriptStruct* Struct;
			const char* Path;
			size_t Size;
			// Reflected property names in iteration order; an empty list expects the iterator to
			// yield no properties at all.
			std::vector<std::string> Properties;
		};
		const FCase Cases[] = {
			{ TBaseStructure<FGuid>::Get(), "/Script/CoreUObject.Guid", sizeof(FGuid), { "A", "B", "C", "D" } },
			{ TBaseStructure<FVector>::Get(), "/Script/CoreUObject.Vector", sizeof(FVector), { "X", "Y", "Z" } },
			{ TBaseStructure<FVector2D>::Get(), "/Script/CoreUObject.Vector2D", sizeof(FVector2D), { "X", "Y" } },
			{ TBaseStructure<FRotator>::Get(), "/Script/CoreUObject.Rotator", sizeof(FRotator), { "Pitch", "Yaw", "Roll" } },
			{ TBaseStructure<FQuat>::Get(), "/Script/CoreUObject.Quat", sizeof(FQuat), { "X", "Y", "Z", "W" } },
			{ TBaseStructure<FTransform>::Get(), "/Script/CoreUObject.Transform", sizeof(FTransform), {} },
			{ TBaseStructure<FColor>::Get(), "/Script/CoreUObject.Color", sizeof(FColor), { "B", "G", "R", "A" } },
			{ TBaseStructure<FLinearColor>::Get(), "/Script/CoreUObject.LinearColor", sizeof(FLinearColor), { "R", "G", "B", "A" } },
			{ TBaseStructure<FFrameRate>::Get(), "/Script/CoreUObject.FrameRate", sizeof(FFrameRate), { "Numerator", "Denominator" } },
			{ TBaseStructure<FFrameNumber>::Get(), "/Script/CoreUObject.FrameNumber", sizeof(FFrameNumber), { "Value" } },
			{ TBaseStructure<FFrameTime>::Get(), "/Script/CoreUObject.FrameTime", sizeof(FFrameTime), { "FrameNumber" } },
			{ TBaseStructure<FQualifiedFrameTime>::Get(), "/Script/CoreUObject.QualifiedFrameTime", sizeof(FQualifiedFrameTime), { "Time", "Rate" } },
		};
		for (const FCase& Case : Cases)
		{
			// ASSERT ends the whole test at the first struct that is missing, since the later
			// checks would dereference null.
			ASSERT_NE(Case.Struct, nullptr) << Case.Path;
			EXPECT_EQ(Utf8(Case.Struct->GetPathName()), Case.Path);
			// The reflected size has to match the C++ sizeof exactly, so the two layouts agree.
			EXPECT_EQ(static_cast<size_t>(Case.Struct->GetStructureSize()), Case.Size) << Case.Path;
			std::vector<std::string> Names;
			for (FProperty* Property : TFieldRange<FProperty>(Case.Struct))
			{
				Names.push_back(Utf8(Property->GetName()));
			}
			EXPECT_EQ(Names, Case.Properties) << Case.Path;
		}

		// The operations are the C++ type's: a reflected default is the constructor's default.
		UScriptStruct* Rate = TBaseStructure<FFrameRate>::Get();
		// Raw storage with the struct's alignment; InitializeStruct constructs the value in place,
		// and DestroyStruct must end it before the buffer goes out of scope.
		alignas(FFrameRate) unsigned char Memory[sizeof(FFrameRate)];
		Rate->InitializeStruct(Memory);
		EXPECT_EQ(reinterpret_cast<FFrameRate*>(Memory)->Numerator, FFrameRate().Numerator);
		const FFrameRate Film(24, 1);
		// CopyScriptStruct copies Film over the default value through the struct's own copy
		// operation.
		Rate->CopyScriptStruct(Memory, &Film);
		FString Text;
		// With no defaults to compare against, every field is exported, giving the
		// "(Name=Value,...)" form.
		Rate->ExportText(Text, Memory, nullptr, nullptr, PPF_None, nullptr);
		EXPECT_EQ(Utf8(Text), "(Numerator=24,Denominator=1)");
		Rate->DestroyStruct(Memory);

		TArray<UObject*> CoreTypes;
		// Only direct inners of the CoreUObject script package, so the list holds its top-level
		// classes and structs.
		GetObjectsWithOuter(FindPackage(nullptr, TEXT("/Script/CoreUObject")), CoreTypes, false);
		const std::vector<std::string> Names = NamesOf(CoreTypes);
		// Checks that these names are present; other entries in the package do not matter.
		for (const char* Expected : { "Object", "Class", "Package", "Function", "Enum", "ScriptStruct", "Guid", "QualifiedFrameTime" })
		{
			EXPECT_NE(std::find(Names.begin(), Names.end(), Expected), Names.end()) << Expected;
		}
	}
}
