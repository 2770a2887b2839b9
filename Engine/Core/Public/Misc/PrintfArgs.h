// Type-safe printf arguments (stand-in detail behind FString::Printf and checkf).
//
// The engine's printf takes C varargs; here every argument is captured with its real type, so a
// mismatched conversion (%d given an int64, %f given an int) is converted sensibly instead of being
// undefined behaviour. Accepted argument types follow the engine's rule for variadic arguments:
// arithmetic types, enums, and pointers. %s takes const TCHAR* (or const ANSICHAR*, widened as
// Latin-1); passing an FString is a compile error, as it is in the engine: pass *String.
#pragma once

#include "HAL/Platform.h"

#include <string>
#include <type_traits>

namespace UE::Core::Printf
{
	/** One captured printf argument. */
	struct FArg
	{
		enum class EKind : uint8
		{
			Signed,
			Unsigned,
			Double,
			WideString,
			AnsiString,
			Pointer
		};

		EKind Kind = EKind::Signed;
		/** Size in bytes of the original integer, so %x of a negative int32 prints 8 digits. */
		uint8 Size = 0;
		union
		{
			int64 Signed;
			uint64 Unsigned;
			double Double;
			const TCHAR* WideString;
			const ANSICHAR* AnsiString;
			const void* Pointer;
		};

		FArg() : Signed(0) {}
	};

	template <typename T>
	inline constexpr bool TIsValidArg =
		std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T> || std::is_null_pointer_v<T>;

	template <typename T>
	FArg MakeArg(T Value)
	{
		static_assert(TIsValidArg<T>,
			"Printf-style arguments must be arithmetic, enums or pointers; pass *String for an FString, "
			"*Name.ToString() for an FName.");
		FArg Arg;
		if constexpr (std::is_enum_v<T>)
		{
			return MakeArg(static_cast<std::underlying_type_t<T>>(Value));
		}
		else if constexpr (std::is_null_pointer_v<T>)
		{
			Arg.Kind = FArg::EKind::Pointer;
			Arg.Pointer = nullptr;
		}
		else if constexpr (std::is_pointer_v<T>)
		{
			using FPointee = std::remove_cv_t<std::remove_pointer_t<T>>;
			if constexpr (std::is_same_v<FPointee, TCHAR>)
			{
				Arg.Kind = FArg::EKind::WideString;
				Arg.WideString = Value;
			}
			else if constexpr (std::is_same_v<FPointee, ANSICHAR>)
			{
				Arg.Kind = FArg::EKind::AnsiString;
				Arg.AnsiString = Value;
			}
			else
			{
				Arg.Kind = FArg::EKind::Pointer;
				Arg.Pointer = (const void*)Value;
			}
		}
		else if constexpr (std::is_floating_point_v<T>)
		{
			Arg.Kind = FArg::EKind::Double;
			Arg.Double = static_cast<double>(Value);
		}
		else if constexpr (std::is_signed_v<T>)
		{
			Arg.Kind = FArg::EKind::Signed;
			Arg.Size = sizeof(T);
			Arg.Signed = static_cast<int64>(Value);
		}
		else
		{
			Arg.Kind = FArg::EKind::Unsigned;
			Arg.Size = sizeof(T);
			Arg.Unsigned = static_cast<uint64>(Value);
		}
		return Arg;
	}

	/**
	 * Formats Format with the engine's printf rules into Out (appending).
	 * Conversions: d i u x X o c s p f F e E g G a A %; flags - + space # 0; width and precision
	 * (numbers or *); length modifiers (h hh l ll z j t L I64) are accepted and ignored, since the
	 * argument's real type is known. A conversion with no argument left is written out as is.
	 */
	CORE_API void FormatInto(std::u16string& Out, const TCHAR* Format, const FArg* Args, int32 NumArgs);
}
