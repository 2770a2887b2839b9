// Copyright Vantrel. All Rights Reserved.

#include "RedRcp1LiveLinkSourceFactory.h"

#include "RedRcp1LiveLinkSource.h"
#include "SRedRcp1LiveLinkSourceFactory.h"
#include "VantrelLiveLinkModule.h"

#define LOCTEXT_NAMESPACE "RedRcp1LiveLinkSourceFactory"

FText URedRcp1LiveLinkSourceFactory::GetSourceDisplayName() const
{
	return LOCTEXT("SourceDisplayName", "RED RCP1 LiveLink");
}

FText URedRcp1LiveLinkSourceFactory::GetSourceTooltip() const
{
	return LOCTEXT("SourceTooltip", "Creates a connection to a RED RCP1 Stream");
}

ULiveLinkSourceFactory::EMenuType URedRcp1LiveLinkSourceFactory::GetMenuType() const
{
	return EMenuType::SubPanel;
}

// The panel's accept delegate carries the creation callback as a payload, so OnSourceSelected can
// report back to Live Link.
TSharedPtr<SWidget> URedRcp1LiveLinkSourceFactory::BuildCreationPanel(FOnLiveLinkSourceCreated InOnLiveLinkSourceCreated) const
{
	return SNew(SRedRcp1LiveLinkSourceFactory)
		.OnConnectionSettingsAccepted(FOnRedRcp1ConnectionSettingsAccepted::CreateUObject(this, &URedRcp1LiveLinkSourceFactory::OnSourceSelected, InOnLiveLinkSourceCreated));
}

TSharedPtr<ILiveLinkSource> URedRcp1LiveLinkSourceFactory::CreateSource(const FString& ConnectionString) const
{
	// Only the first piece is read; the source takes no second text.
	TArray<FString> Pieces;
	ConnectionString.ParseIntoArray(Pieces, TEXT(","), true);

	FIPv4Endpoint Endpoint;
	if (Pieces.IsEmpty() || !FIPv4Endpoint::Parse(Pieces[0], Endpoint))
	{
		UE_LOG(ModuleLog, Warning, TEXT("Cant parse IP"));
		return TSharedPtr<ILiveLinkSource>();
	}
	// The source always gets an empty text, whatever followed the comma.
	return MakeShared<FRedRcp1LiveLinkSource, ESPMode::ThreadSafe>(Endpoint, FString());
}

void URedRcp1LiveLinkSourceFactory::OnSourceSelected(FIPv4Endpoint Endpoint, FString Text, FOnLiveLinkSourceCreated InOnLiveLinkSourceCreated) const
{
	// Text is kept in the stored string but never read back by CreateSource.
	const FString ConnectionString = Endpoint.ToString() + TEXT(",") + Text;
	TSharedPtr<ILiveLinkSource> Source = CreateSource(ConnectionString);
	// The callback also runs with a null source when the endpoint does not parse.
	InOnLiveLinkSourceCreated.ExecuteIfBound(Source, ConnectionString);
}

#undef LOCTEXT_NAMESPACE
