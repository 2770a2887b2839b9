// FMD5: the MD5 message digest (RFC 1321). Still what camera control protocols use to answer a
// password challenge; not for anything that needs a secure hash.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

class FMD5
{
public:
	static constexpr int32 DigestSize = 16;

	CORE_API FMD5();
	CORE_API ~FMD5();
	CORE_API FMD5(const FMD5& Other);
	CORE_API FMD5& operator=(const FMD5& Other);

	/** Adds InputLen bytes to the message. */
	CORE_API void Update(const uint8* Input, uint64 InputLen);

	/** Writes the 16-byte digest of everything added so far, then starts a new, empty message. */
	CORE_API void Final(uint8* Digest);

	/** Lowercase hex digest of the string's characters as 8-bit ANSI (characters above 0x7F become '?'). */
	static CORE_API FString HashAnsiString(const TCHAR* String);

	/** Lowercase hex digest of the bytes. */
	static CORE_API FString HashBytes(const uint8* Input, uint64 InputLen);

private:
	// OpenSSL's digest context (EVP_MD_CTX). Core links OpenSSL privately, so its headers stay out of ours.
	void* Context;
};
