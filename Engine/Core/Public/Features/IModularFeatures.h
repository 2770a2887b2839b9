// IModularFeatures: a process-wide directory of implementations by feature name, through which one
// module offers an interface (the Live Link client, for one) and others find it without linking to it.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Features/IModularFeature.h"
#include "UObject/NameTypes.h"

class IModularFeatures
{
public:
	static CORE_API IModularFeatures& Get();

	/**
	 * Holds the list still against registrations on other threads. Register and Unregister take this lock;
	 * the two getters do not, as in the engine: a caller that may race a registration wraps its calls
	 * (count, then each index) in the lock.
	 */
	virtual void LockModularFeatureList() = 0;
	virtual void UnlockModularFeatureList() = 0;

	/** How many implementations of Type are registered; 0 when none is. Takes no lock. */
	virtual int32 GetModularFeatureImplementationCount(const FName Type) = 0;

	/** The implementation at Index, in registration order, or nullptr if Index is out of range. Takes no lock. */
	virtual IModularFeature* GetModularFeatureImplementation(const FName Type, const int32 Index) = 0;

	/**
	 * Adds an implementation of Type; registering the same one twice adds it once. The caller keeps ownership.
	 * A null implementation fails a check.
	 */
	virtual void RegisterModularFeature(const FName Type, IModularFeature* ModularFeature) = 0;
	/** Removes the implementation; one that is not registered, or null, is ignored. */
	virtual void UnregisterModularFeature(const FName Type, IModularFeature* ModularFeature) = 0;

	bool IsModularFeatureAvailable(const FName Type)
	{
		return GetModularFeatureImplementationCount(Type) > 0;
	}

	/** The first implementation of Type; it must exist (check IsModularFeatureAvailable first). */
	template <typename TModularFeature>
	TModularFeature& GetModularFeature(const FName Type)
	{
		IModularFeature* Feature = GetModularFeatureImplementation(Type, 0);
		checkf(Feature, TEXT("No implementation of modular feature %s is registered"), *Type.ToString());
		return *static_cast<TModularFeature*>(Feature);
	}

	template <typename TModularFeature>
	TArray<TModularFeature*> GetModularFeatureImplementations(const FName Type)
	{
		TArray<TModularFeature*> Implementations;
		LockModularFeatureList();
		const int32 Count = GetModularFeatureImplementationCount(Type);
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Implementations.Add(static_cast<TModularFeature*>(GetModularFeatureImplementation(Type, Index)));
		}
		UnlockModularFeatureList();
		return Implementations;
	}

protected:
	virtual ~IModularFeatures() {}
};

/** Holds the modular feature list for the lifetime of a scope. */
class FScopedLockModularFeatureList
{
public:
	FScopedLockModularFeatureList() { IModularFeatures::Get().LockModularFeatureList(); }
	~FScopedLockModularFeatureList() { IModularFeatures::Get().UnlockModularFeatureList(); }
	FScopedLockModularFeatureList(const FScopedLockModularFeatureList&) = delete;
	FScopedLockModularFeatureList& operator=(const FScopedLockModularFeatureList&) = delete;
};
