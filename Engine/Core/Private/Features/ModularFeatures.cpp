#include "Features/IModularFeatures.h"

#include "Misc/AssertionMacros.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
	class FModularFeatures final : public IModularFeatures
	{
	public:
		virtual void LockModularFeatureList() override { Mutex.lock(); }
		virtual void UnlockModularFeatureList() override { Mutex.unlock(); }

		// The two getters take no lock, as the engine's do: a caller that may race a registration holds the
		// list itself (LockModularFeatureList), or the race is the caller's.
		virtual int32 GetModularFeatureImplementationCount(const FName Type) override
		{
			return int32(std::count_if(Features.begin(), Features.end(),
				[&Type](const FEntry& Entry) { return Entry.Type == Type; }));
		}

		virtual IModularFeature* GetModularFeatureImplementation(const FName Type, const int32 Index) override
		{
			int32 Remaining = Index;
			for (const FEntry& Entry : Features)
			{
				if (Entry.Type == Type && Remaining-- == 0)
				{
					return Entry.Feature;
				}
			}
			return nullptr;
		}

		virtual void RegisterModularFeature(const FName Type, IModularFeature* ModularFeature) override
		{
			check(ModularFeature != nullptr);
			std::lock_guard<std::recursive_mutex> Lock(Mutex);
			const auto Existing = std::find_if(Features.begin(), Features.end(),
				[&](const FEntry& Entry) { return Entry.Type == Type && Entry.Feature == ModularFeature; });
			if (Existing == Features.end())
			{
				Features.push_back({Type, ModularFeature});
			}
		}

		virtual void UnregisterModularFeature(const FName Type, IModularFeature* ModularFeature) override
		{
			if (ModularFeature == nullptr)
			{
				return;
			}
			std::lock_guard<std::recursive_mutex> Lock(Mutex);
			const auto Existing = std::find_if(Features.begin(), Features.end(),
				[&](const FEntry& Entry) { return Entry.Type == Type && Entry.Feature == ModularFeature; });
			if (Existing != Features.end())
			{
				Features.erase(Existing);
			}
		}

	private:
		struct FEntry
		{
			FName Type;
			IModularFeature* Feature;
		};

		// Recursive, so a caller holding the list (LockModularFeatureList) can still register and unregister.
		std::recursive_mutex Mutex;
		std::vector<FEntry> Features;
	};
}

IModularFeatures& IModularFeatures::Get()
{
	// Never destroyed: features are unregistered from module shutdown, which may run at exit.
	static FModularFeatures* Features = new FModularFeatures();
	return *Features;
}
