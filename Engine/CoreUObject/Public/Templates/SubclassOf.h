// TSubclassOf<T>: a UClass* that is T::StaticClass() or one of its subclasses.
#pragma once

#include "UObject/Class.h"

template <typename T>
class TSubclassOf
{
public:
	TSubclassOf() = default;
	TSubclassOf(std::nullptr_t) {}
	TSubclassOf(UClass* InClass) : Class(InClass) {}
	template <typename U>
		requires std::is_base_of_v<T, U>
	TSubclassOf(const TSubclassOf<U>& Other) : Class(Other.Get())
	{
	}

	TSubclassOf& operator=(UClass* InClass)
	{
		Class = InClass;
		return *this;
	}

	/** The class, or nullptr when it is not a T (as the engine's accessor). */
	UClass* Get() const { return Class && Class->IsChildOf(T::StaticClass()) ? Class : nullptr; }
	operator UClass*() const { return Get(); }
	UClass* operator*() const { return Get(); }
	UClass* operator->() const { return Get(); }

	/** The class default object as a T. */
	T* GetDefaultObject() const
	{
		UClass* Valid = Get();
		return Valid ? static_cast<T*>(Valid->GetDefaultObject()) : nullptr;
	}

	friend uint32 GetTypeHash(const TSubclassOf& Value) { return GetTypeHash(static_cast<const void*>(Value.Class)); }

private:
	/** One pointer, so a reflected TSubclassOf member reads as a UClass* property. */
	UClass* Class = nullptr;
};
