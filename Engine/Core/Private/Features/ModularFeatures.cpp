#include "Features/IModularFeatures.h"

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

		virtual int32 GetModularFeatureImplementationCount(const FName Type) override
		{
			std::lock_guard<std::recursive_mutex> Lock(Mutex);
			return int32(std::count_if(Features.begin(), Features.end(),
				[&Type](const FEntry& Entry) { return Entry.Type == Type; }));
		}

		virtual IModularFeature* GetModularFeatureImplementation(const FName Type, const int32 Index) override
		{
			std::lock_guard<std::recursive_mutex> Lock(Mutex);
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
			if (!ModularFeature)
			{
				return;
			}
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
			std::lock_guard<std::recursive_mutex> Lock(Mutex);
			Features.erase(std::remove_if(Features.begin(), Features.end(),
				[&](const FEntry& Entry) { return Entry.Type == Type && Entry.Feature == ModularFeature; }),
				Features.end());
		}

	private:
		struct FEntry
		{
			FName Type;
			IModularFeature* Feature;
		};

		// Recursive, so a caller holding the list (LockModularFeatureList) can still query it.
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
