// A module library as a plug-in builds one: IMPLEMENT_MODULE and a log category of its own.
#include "CoreRuntimeTestModuleInterface.h"

#include "Logging/LogMacros.h"
#include "Modules/ModuleManager.h"

// Implements the module behind ICoreRuntimeTestModule. Startup bumps a counter and logs a line.
// Pre-unload and shutdown append their names to a log the caller supplies, so tests can see how
// often and in what order the manager calls the module.
DEFINE_LOG_CATEGORY_STATIC(LogCoreRuntimeTestModule, Log, All);

namespace
{
	class FCoreRuntimeTestModule final : public ICoreRuntimeTestModule
	{
	public:
		virtual void StartupModule() override
		{
			++StartupCount;
			UE_LOG(LogCoreRuntimeTestModule, Display, TEXT("Started"));
		}

		virtual void PreUnloadCallback() override { Record("PreUnload"); }
		virtual void ShutdownModule() override { Record("Shutdown"); }

		virtual void SetCallLog(std::vector<std::string>* InCallLog) override { CallLog = InCallLog; }
		virtual int32 GetStartupCount() const override { return StartupCount; }

	private:
		void Record(const char* Call)
		{
			// Calls made before SetCallLog, or after it is given null, are dropped without a
			// trace.
			if (CallLog)
			{
				CallLog->push_back(Call);
			}
		}

		std::vector<std::string>* CallLog = nullptr;
		int32 StartupCount = 0;
	};
}

IMPLEMENT_MODULE(FCoreRuntimeTestModule, CoreRuntimeTestModule)
