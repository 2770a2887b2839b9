/*
 * Turns connection strings into the plug-in's camera sources. ARRI CAP and RED RCP1 parse an IPv4
 * endpoint from the first comma-separated piece. RED RCP2 and Blackmagic pass the text on without
 * parsing it. Each returns an empty pointer when it cannot build a source, and all four make their
 * source as a thread-safe shared pointer.
 */
#include "HostSourceFactory.h"

#include "ArriCapLiveLinkSource.h"
#include "BlackmagicSource.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "RedRcp1LiveLinkSource.h"
#include "RedRcpSource.h"
#include "VantrelLiveLinkModule.h"

TSharedPtr<ILiveLinkSource> HostSourceFactory::CreateArriCapSource(const FString& ConnectionString)
{
	TArray<FString> Pieces;
	// The true drops empty pieces, so "A:1,,pw" still gives two pieces, while "A:1,pw,x" gives
	// three and fails below.
	ConnectionString.ParseIntoArray(Pieces, TEXT(","), true);
	if (Pieces.Num() != 2)
	{
		UE_LOG(ModuleLog, Warning, TEXT("Cant parse IP and Password"));
		return TSharedPtr<ILiveLinkSource>();
	}

	FIPv4Endpoint Endpoint;
	if (!FIPv4Endpoint::Parse(Pieces[0], Endpoint))
	{
		UE_LOG(ModuleLog, Warning, TEXT("Cant parse IP"));
		return TSharedPtr<ILiveLinkSource>();
	}
	return MakeShared<FArriCapLiveLinkSource, ESPMode::ThreadSafe>(Endpoint, Pieces[1]);
}

TSharedPtr<ILiveLinkSource> HostSourceFactory::CreateRedRcp1Source(const FString& ConnectionString)
{
	TArray<FString> Pieces;
	ConnectionString.ParseIntoArray(Pieces, TEXT(","), true);

	FIPv4Endpoint Endpoint;
	// Pieces.Num() is tested first, so text made only of commas, which gives no pieces, fails
	// without indexing Pieces[0].
	if (Pieces.Num() == 0 || !FIPv4Endpoint::Parse(Pieces[0], Endpoint))
	{
		UE_LOG(ModuleLog, Warning, TEXT("Cant parse IP"));
		return TSharedPtr<ILiveLinkSource>();
	}
	return MakeShared<FRedRcp1LiveLinkSource, ESPMode::ThreadSafe>(Endpoint, FString());
}

TSharedPtr<ILiveLinkSource> HostSourceFactory::CreateRedRcpSource(const FString& ConnectionString)
{
	// No test that the text is an address: the source puts it into its URL as it is.
	if (ConnectionString.Equals(TEXT(""), ESearchCase::IgnoreCase))
	{
		return TSharedPtr<ILiveLinkSource>();
	}
	return MakeShared<FRedRcpSource, ESPMode::ThreadSafe>(ConnectionString);
}

TSharedPtr<ILiveLinkSource> HostSourceFactory::CreateBlackmagicSource(const FString& ConnectionString)
{
	if (ConnectionString.Equals(TEXT(""), ESearchCase::IgnoreCase))
	{
		return TSharedPtr<ILiveLinkSource>();
	}
	return MakeShared<FBlackmagicSource, ESPMode::ThreadSafe>(ConnectionString);
}
