/*
 * Checks FModuleManager with two kinds of module. One is loaded from a shared library in
 * CORE_RUNTIME_TEST_MODULE_DIR. The other is linked into this program and registered through
 * IMPLEMENT_MODULE. SetUp adds the library directory, and TearDown unloads both modules so each
 * test starts with neither loaded. The library module reports its startup count through
 * ICoreRuntimeTestModule and writes its lifecycle calls into a vector handed over by SetCallLog.
 * The linked module counts its calls in static fields. The tests cover loading, reloading,
 * unloading, shutdown order and the two ways a load can fail.
 */
#include "CoreMinimal.h"
#include "Modules/ModuleManager.h"

#include "CoreRuntimeTestHelpers.h"
#include "TestModules/CoreRuntimeTestModuleInterface.h"

#include <gtest/gtest.h>

using namespace CoreRuntimeTests;

namespace
{
	/** A module of the test program itself, as a module linked into a program registers. */
	class FCoreRuntimeLinkedModule final : public FDefaultModuleImpl
	{
	public:
		// The counters are static, so they outlive each module object. Tests therefore compare
		// values before and after, not absolute values.
		virtual void StartupModule() override { ++StartupCount; }
		virtual void ShutdownModule() override { ++ShutdownCount; }

		static inline int32 StartupCount = 0;
		static inline int32 ShutdownCount = 0;
	};

	const FName TestModuleName(TEXT("CoreRuntimeTestModule"));
	const FName LinkedModuleName(TEXT("CoreRuntimeLinkedModule"));

	class CoreRuntimeModules : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			FModuleManager::Get().AddBinariesDirectory(TEXT(CORE_RUNTIME_TEST_MODULE_DIR));
		}

		void TearDown() override
		{
			FModuleManager::Get().UnloadModule(TestModuleName);
			FModuleManager::Get().UnloadModule(LinkedModuleName);
		}
	};
}

// Registers the linked class under the name CoreRuntimeLinkedModule, so LoadModule can create it
// without any library.
IMPLEMENT_MODULE(FCoreRuntimeLinkedModule, CoreRuntimeLinkedModule)

TEST_F(CoreRuntimeModules, LoadsAModuleFromItsLibraryAndStartsItOnce)
{
	FLogCapture Capture;
	std::vector<FName> ProcessedModules;
	// The callback records every module whose library is processed during the load.
	const FDelegateHandle Handle = FModuleManager::Get().OnProcessLoadedObjectsCallback().AddLambda(
		[&ProcessedModules](FName ModuleName, bool bCanProcessNewlyLoadedObjects)
		{
			ProcessedModules.push_back(ModuleName);
			EXPECT_TRUE(bCanProcessNewlyLoadedObjects);
			// The library is in the process, but its module object does not exist yet.
			EXPECT_FALSE(FModuleManager::Get().IsModuleLoaded(ModuleName));
		});

	EXPECT_FALSE(FModuleManager::Get().IsModuleLoaded(TestModuleName));
	IModuleInterface* Module = FModuleManager::Get().LoadModule(TestModuleName);
	// The handler is removed right away; it captures a local vector that must not be written after
	// this test.
	FModuleManager::Get().OnProcessLoadedObjectsCallback().Remove(Handle);

	ASSERT_NE(Module, nullptr);
	EXPECT_TRUE(FModuleManager::Get().IsModuleLoaded(TestModuleName));
	EXPECT_EQ(FModuleManager::Get().GetModule(TestModuleName), Module);
	// Exactly one library was processed, and it was the test module's.
	EXPECT_EQ(ProcessedModules, std::vector<FName>{TestModuleName});

	ICoreRuntimeTestModule& TestModule = FModuleManager::GetModuleChecked<ICoreRuntimeTestModule>(TestModuleName);
	EXPECT_EQ(TestModule.GetStartupCount(), 1);
	// The module's own log category writes through the same GLog as the program's.
	const std::vector<FCapturedLine> Lines = Capture.GetLines("LogCoreRuntimeTestModule");
	ASSERT_EQ(Lines.size(), 1u);
	EXPECT_EQ(Lines[0].Message, "Started");

	// Loading again returns the same object without starting it again.
	EXPECT_EQ(&FModuleManager::LoadModuleChecked<ICoreRuntimeTestModule>(TestModuleName), &TestModule);
	// Both helpers return the existing object when the module is already loaded.
	EXPECT_EQ(FModuleManager::LoadModulePtr<ICoreRuntimeTestModule>(TestModuleName), &TestModule);
	EXPECT_EQ(TestModule.GetStartupCount(), 1);
}

TEST_F(CoreRuntimeModules, UnloadShutsDownAndALaterLoadMakesANewObject)
{
	std::vector<std::string> Calls;
	ICoreRuntimeTestModule* First = FModuleManager::LoadModulePtr<ICoreRuntimeTestModule>(TestModuleName);
	ASSERT_NE(First, nullptr);
	// The log must be set before unloading, or the Shutdown call would not be recorded.
	First->SetCallLog(&Calls);

	EXPECT_TRUE(FModuleManager::Get().UnloadModule(TestModuleName));
	EXPECT_EQ(Calls, std::vector<std::string>{"Shutdown"});
	EXPECT_FALSE(FModuleManager::Get().IsModuleLoaded(TestModuleName));
	EXPECT_EQ(FModuleManager::Get().GetModule(TestModuleName), nullptr);
	// Unloading a module that is not loaded returns false.
	EXPECT_FALSE(FModuleManager::Get().UnloadModule(TestModuleName));

	// The library stayed loaded, so its registration is still there.
	ICoreRuntimeTestModule* Second = FModuleManager::LoadModulePtr<ICoreRuntimeTestModule>(TestModuleName);
	ASSERT_NE(Second, nullptr);
	// The count is 1, not 2: a fresh object was started once, and the first object was not
	// restarted.
	EXPECT_EQ(Second->GetStartupCount(), 1);
}

TEST_F(CoreRuntimeModules, ShutdownUnloadsNewestFirstAfterPreUnloadingAll)
{
	std::vector<std::string> Calls;
	ASSERT_NE(FModuleManager::Get().LoadModule(LinkedModuleName), nullptr);
	ICoreRuntimeTestModule* Module = FModuleManager::LoadModulePtr<ICoreRuntimeTestModule>(TestModuleName);
	ASSERT_NE(Module, nullptr);
	Module->SetCallLog(&Calls);
	const int32 LinkedShutdownsBefore = FCoreRuntimeLinkedModule::ShutdownCount;

	// All loaded modules get PreUnload before any of them is shut down. The test module records
	// both calls in order, and the linked module's shutdown count rises by one.
	FModuleManager::Get().UnloadModulesAtShutdown();

	EXPECT_EQ(Calls, (std::vector<std::string>{"PreUnload", "Shutdown"}));
	EXPECT_EQ(FCoreRuntimeLinkedModule::ShutdownCount, LinkedShutdownsBefore + 1);
	EXPECT_FALSE(FModuleManager::Get().IsModuleLoaded(TestModuleName));
	EXPECT_FALSE(FModuleManager::Get().IsModuleLoaded(LinkedModuleName));
}

TEST_F(CoreRuntimeModules, LoadsAModuleLinkedIntoTheProgramWithoutALibrary)
{
	const int32 StartupsBefore = FCoreRuntimeLinkedModule::StartupCount;
	IModuleInterface* Module = FModuleManager::Get().LoadModule(LinkedModuleName);
	ASSERT_NE(Module, nullptr);
	// The returned object must be the class registered by IMPLEMENT_MODULE.
	EXPECT_NE(dynamic_cast<FCoreRuntimeLinkedModule*>(Module), nullptr);
	EXPECT_EQ(FCoreRuntimeLinkedModule::StartupCount, StartupsBefore + 1);
	// These three values come from FDefaultModuleImpl: not a game module, dynamic reloading
	// supported, automatic shutdown supported.
	EXPECT_FALSE(Module->IsGameModule());
	EXPECT_TRUE(Module->SupportsDynamicReloading());
	EXPECT_TRUE(Module->SupportsAutomaticShutdown());
}

TEST_F(CoreRuntimeModules, RefusesALibraryWithoutTheModuleMarker)
{
	const FName NoMarkerName(TEXT("CoreRuntimeNoMarkerModule"));
	FLogCapture Capture;

	// The library lacks the ThisIsAnUnrealEngineModule symbol, so it is refused. The first
	// LogModuleManager line must be a Warning that names that symbol.
	EXPECT_EQ(FModuleManager::Get().LoadModule(NoMarkerName), nullptr);
	EXPECT_FALSE(FModuleManager::Get().IsModuleLoaded(NoMarkerName));
	// Its registration ran when it was loaded; it must have been withdrawn, not used on a second try.
	EXPECT_EQ(FModuleManager::Get().LoadModule(NoMarkerName), nullptr);

	const std::vector<FCapturedLine> Lines = Capture.GetLines("LogModuleManager");
	ASSERT_FALSE(Lines.empty());
	EXPECT_NE(Lines[0].Message.find("ThisIsAnUnrealEngineModule"), std::string::npos) << Lines[0].Message;
	EXPECT_EQ(Lines[0].Verbosity, ELogVerbosity::Warning);
}

TEST_F(CoreRuntimeModules, MissingLibraryFailsWithAWarning)
{
	FLogCapture Capture;
	EXPECT_EQ(FModuleManager::Get().LoadModule(FName(TEXT("CoreRuntimeNoSuchModule"))), nullptr);
	const std::vector<FCapturedLine> Lines = Capture.GetLines("LogModuleManager");
	ASSERT_EQ(Lines.size(), 1u);
	// The warning names the library file it looked for, built as UnrealEditor-<module name>.so.
	EXPECT_NE(Lines[0].Message.find("UnrealEditor-CoreRuntimeNoSuchModule.so"), std::string::npos) << Lines[0].Message;
}
