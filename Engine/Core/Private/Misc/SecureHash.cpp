/*
 * Computes MD5 digests through OpenSSL's EVP interface. Each FMD5 owns one EVP_MD_CTX, kept as an
 * untyped Context pointer and cast back by AsContext; the context is created ready for MD5 and
 * freed in the destructor. Callers feed bytes with Update any number of times, then call Final,
 * which writes the digest and restarts the context so the same object can hash again. Copying
 * duplicates the running state, so both objects continue independently. HashBytes and
 * HashAnsiString wrap this sequence and return the digest as lowercase hex.
 */
#include "Misc/SecureHash.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <cstdio>
#include <string>

namespace
{
	EVP_MD_CTX* AsContext(void* Context)
	{
		return static_cast<EVP_MD_CTX*>(Context);
	}

	EVP_MD_CTX* NewMd5Context()
	{
		EVP_MD_CTX* Context = EVP_MD_CTX_new();
		// MD5 is built into every OpenSSL; a failure here means no memory, which the engine treats as fatal too.
		if (!Context || EVP_DigestInit_ex(Context, EVP_md5(), nullptr) != 1)
		{
			std::fputs("FMD5: OpenSSL could not start an MD5 digest\n", stderr);
			std::abort();
		}
		return Context;
	}

	// Each byte becomes two characters, high nibble first, e.g. 0xA7 gives "a7"; the buffer has
	// one extra slot for the terminator.
	FString DigestToHex(const uint8 (&Digest)[FMD5::DigestSize])
	{
		static constexpr char HexDigits[] = "0123456789abcdef";
		TCHAR Hex[FMD5::DigestSize * 2 + 1];
		for (int32 Index = 0; Index < FMD5::DigestSize; ++Index)
		{
			Hex[Index * 2] = TCHAR(HexDigits[Digest[Index] >> 4]);
			Hex[Index * 2 + 1] = TCHAR(HexDigits[Digest[Index] & 0x0F]);
		}
		Hex[FMD5::DigestSize * 2] = 0;
		return FString(Hex);
	}
}

FMD5::FMD5()
	: Context(NewMd5Context())
{
}

FMD5::~FMD5()
{
	EVP_MD_CTX_free(AsContext(Context));
}

FMD5::FMD5(const FMD5& Other)
	: Context(EVP_MD_CTX_new())
{
	if (!Context || EVP_MD_CTX_copy_ex(AsContext(Context), AsContext(Other.Context)) != 1)
	{
		std::fputs("FMD5: OpenSSL could not copy an MD5 digest\n", stderr);
		std::abort();
	}
}

FMD5& FMD5::operator=(const FMD5& Other)
{
	// Self-assignment is skipped; otherwise the other object's running state is copied into this
	// object's existing context.
	if (this != &Other && EVP_MD_CTX_copy_ex(AsContext(Context), AsContext(Other.Context)) != 1)
	{
		std::fputs("FMD5: OpenSSL could not copy an MD5 digest\n", stderr);
		std::abort();
	}
	return *this;
}

void FMD5::Update(const uint8* Input, uint64 InputLen)
{
	// Zero-length input never reaches OpenSSL, so a null Input with InputLen 0 is accepted.
	if (InputLen > 0)
	{
		EVP_DigestUpdate(AsContext(Context), Input, size_t(InputLen));
	}
}

void FMD5::Final(uint8* Digest)
{
	unsigned int Length = 0;
	EVP_DigestFinal_ex(AsContext(Context), Digest, &Length);
	// Reinitialising after finishing makes the next Update start a fresh hash instead of extending
	// the finished one.
	EVP_DigestInit_ex(AsContext(Context), EVP_md5(), nullptr);
}

FString FMD5::HashAnsiString(const TCHAR* String)
{
	// The engine hashes the ANSI form of the string: one byte per character, '?' for what ANSI lacks.
	std::string Ansi;
	// A null String gives the digest of empty input; any character above 0x7F becomes '?', so "é"
	// and "?" hash alike.
	for (const TCHAR* It = String; It && *It; ++It)
	{
		Ansi.push_back(*It <= 0x7F ? char(*It) : '?');
	}
	return HashBytes(reinterpret_cast<const uint8*>(Ansi.data()), Ansi.size());
}

FString FMD5::HashBytes(const uint8* Input, uint64 InputLen)
{
	FMD5 Md5;
	Md5.Update(Input, InputLen);
	uint8 Digest[DigestSize];
	Md5.Final(Digest);
	return DigestToHex(Digest);
}
