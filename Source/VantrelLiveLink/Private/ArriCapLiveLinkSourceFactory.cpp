// Copyright Vantrel. All Rights Reserved.

#include "ArriCapLiveLinkSourceFactory.h"

#include "ArriCapLiveLinkSource.h"
#include "SArriCapLiveLinkSourceFactory.h"
#include "VantrelLiveLinkModule.h"

#define LOCTEXT_NAMESPACE "ArriCapLiveLinkSourceFactory"

FText UArriCapLiveLinkSourceFactory::GetSourceDisplayName() const
{
	return LOCTEXT("SourceDisplayName", "Arri CAP LiveLink");
}

FText UArriCapLiveLinkSourceFactory::GetSourceTooltip() const
{
	return LOCTEXT("SourceTooltip", "Creates a connection to a Arri CAP Stream");
}

ULiveLinkSourceFactory::EMenuType UArriCapLiveLinkSourceFactory::GetMenuType() const
{
	// SubPanel makes Live Link show the widget from BuildCreationPanel, so the endpoint and
	// password are typed in there rather than picked from a list.
	return EMenuType::SubPanel;
}

TSharedPtr<SWidget> UArriCapLiveLinkSourceFactory::BuildCreationPanel(FOnLiveLinkSourceCreated InOnLiveLinkSourceCreated) const
{
	// The Live Link callback rides along as a payload of the bound delegate, so the panel's Ok
	// reaches OnSourceSelected with it and nothing needs to store it on the factory.
	return SNew(SArriCapLiveLinkSourceFactory)
		.OnConnectionSettingsAccepted(FOnArriCapConnectionSettingsAccepted::CreateUObject(this, &UArriCapLiveLinkSourceFactory::OnSourceSelected, InOnLiveLinkSourceCreated));
}

TSharedPtr<ILiveLinkSource> UArriCapLiveLinkSourceFactory::CreateSource(const FString& ConnectionString) const
{
	TArray<FString> Pieces;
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
	// The password piece goes to the source exactly as written, spaces included; the shared
	// pointer is thread-safe because the source runs its own receive thread.
	return MakeShared<FArriCapLiveLinkSource, ESPMode::ThreadSafe>(Endpoint, Pieces[1]);
}

void UArriCapLiveLinkSourceFactory::OnSourceSelected(FIPv4Endpoint Endpoint, FString Password, FOnLiveLinkSourceCreated InOnLiveLinkSourceCreated) const
{
	// Neither trimmed nor escaped: a password with a comma, or none, gives a string that yields no source.
	const FString ConnectionString = Endpoint.ToString() + TEXT(",") + Password;
	TSharedPtr<ILiveLinkSource> Source = CreateSource(ConnectionString);
	// The string handed over is the same one CreateSource parsed, so storing it and creating from
	// it later gives the same result.
	InOnLiveLinkSourceCreated.ExecuteIfBound(Source, ConnectionString);
}

#undef LOCTEXT_NAMESPACE
