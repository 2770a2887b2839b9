// Copyright Vantrel. All Rights Reserved.

#include "MIRAX2LiveLinkSourceFactory.h"

#include "MIRAX2LiveLinkSource.h"
#include "SMIRAX2LiveLinkSourceFactory.h"

#define LOCTEXT_NAMESPACE "MIRAX2LiveLinkSourceFactory"

FText UMIRAX2LiveLinkSourceFactory::GetSourceDisplayName() const
{
	return LOCTEXT("SourceDisplayName", "MIRAX 2 LiveLink");
}

FText UMIRAX2LiveLinkSourceFactory::GetSourceTooltip() const
{
	return LOCTEXT("SourceTooltip", "Creates a connection to a MIRAX 2 UDP Stream");
}

ULiveLinkSourceFactory::EMenuType UMIRAX2LiveLinkSourceFactory::GetMenuType() const
{
	// SubPanel makes the Source menu show the panel from BuildCreationPanel instead of creating a
	// source straight away.
	return EMenuType::SubPanel;
}

TSharedPtr<SWidget> UMIRAX2LiveLinkSourceFactory::BuildCreationPanel(FOnLiveLinkSourceCreated InOnLiveLinkSourceCreated) const
{
	// The panel reports its accepted endpoint through OnSourceSelected, which carries Live Link's
	// creation callback along as a bound payload.
	return SNew(SMIRAX2LiveLinkSourceFactory)
		.OnConnectionSettingsAccepted(FOnMIRAX2ConnectionSettingsAccepted::CreateUObject(this, &UMIRAX2LiveLinkSourceFactory::OnSourceSelected, InOnLiveLinkSourceCreated));
}

TSharedPtr<ILiveLinkSource> UMIRAX2LiveLinkSourceFactory::CreateSource(const FString& ConnectionString) const
{
	// Subject names come from the datagrams, never from the endpoint: any endpoint that parses makes a source.
	FIPv4Endpoint Endpoint;
	// Text that does not parse as an endpoint gives an empty pointer, so no source is made.
	if (!FIPv4Endpoint::Parse(ConnectionString, Endpoint))
	{
		return TSharedPtr<ILiveLinkSource>();
	}
	return MakeShared<FMIRAX2LiveLinkSource, ESPMode::ThreadSafe>(Endpoint);
}

void UMIRAX2LiveLinkSourceFactory::OnSourceSelected(FIPv4Endpoint Endpoint, FOnLiveLinkSourceCreated InOnLiveLinkSourceCreated) const
{
	// Made just as CreateSource makes it, and handed over with the endpoint text as its connection
	// string, so both paths give the same source.
	TSharedPtr<ILiveLinkSource> Source = MakeShared<FMIRAX2LiveLinkSource, ESPMode::ThreadSafe>(Endpoint);
	// If the callback is unbound, nothing holds the source, and it is freed when Source goes out
	// of scope.
	InOnLiveLinkSourceCreated.ExecuteIfBound(Source, Endpoint.ToString());
}

#undef LOCTEXT_NAMESPACE
