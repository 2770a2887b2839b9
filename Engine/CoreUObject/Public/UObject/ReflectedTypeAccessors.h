// StaticClass<T>(), StaticStruct<T>() and StaticEnum<T>(): the reflected type of a C++ type.
// Generated code specialises them for every reflected type (the declarations sit in each
// `.generated.h`), so code can name a type's reflection without knowing which kind of accessor it has.
#pragma once

class UClass;
class UScriptStruct;
class UEnum;

template <typename ClassType>
UClass* StaticClass()
{
	return ClassType::StaticClass();
}

template <typename StructType>
UScriptStruct* StaticStruct()
{
	return StructType::StaticStruct();
}

/** Only the generated specialisations exist; an enum without UENUM() fails to link. */
template <typename EnumType>
UEnum* StaticEnum();
