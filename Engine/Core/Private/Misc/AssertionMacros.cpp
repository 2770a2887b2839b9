/*
 * Backs the check and ensure macros. Both failure paths format the caller's message and write it
 * with the file, line and failed expression to stderr. A failed check then aborts the process,
 * while a failed ensure returns false to its caller.
 */
#include "Misc/AssertionMacros.h"
#include "Containers/StringConv.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace UE::Core::Private
{
namespace
{
	void Report(const char* Kind, const ANSICHAR* Expr, const ANSICHAR* File, int32 Line, const TCHAR* Format,
		const ::UE::Core::Printf::FArg* Args, int32 NumArgs)
	{
		std::u16string Message;
		::UE::Core::Printf::FormatInto(Message, Format, Args, NumArgs);
		std::string MessageUtf8;
		AppendUtf16AsUtf8(MessageUtf8, Message.data(), int32(Message.size()));
		// The location line is always printed. The message line is printed only if formatting
		// produced text, and stderr is flushed so the output is written out before a following
		// abort.
		std::fprintf(stderr, "%s:%d: %s: %s\n", File, int(Line), Kind, Expr);
		if (!MessageUtf8.empty())
		{
			std::fprintf(stderr, "%s\n", MessageUtf8.c_str());
		}
		std::fflush(stderr);
	}
}

void CheckFailedImpl(const ANSICHAR* Expr, const ANSICHAR* File, int32 Line, const TCHAR* Format,
	const ::UE::Core::Printf::FArg* Args, int32 NumArgs)
{
	Report("Assertion failed", Expr, File, Line, Format, Args, NumArgs);
	std::abort();
}

bool EnsureFailedImpl(const ANSICHAR* Expr, const ANSICHAR* File, int32 Line, const TCHAR* Format,
	const ::UE::Core::Printf::FArg* Args, int32 NumArgs)
{
	Report("Ensure condition failed", Expr, File, Line, Format, Args, NumArgs);
	// Always false, so a caller can return the ensure result straight from its condition.
	return false;
}
}
