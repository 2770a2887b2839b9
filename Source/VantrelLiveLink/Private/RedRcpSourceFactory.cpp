// Copyright Vantrel. All Rights Reserved.

#include "RedRcpSourceFactory.h"

#include "RedRcpSource.h"
#include "SRedRcpSourceFactory.h"
#include "VantrelLiveLinkModule.h"

#define LOCTEXT_NAMESPACE "RedRcpSourceFactory"

namespace RedRcpSourceFactoryPrivate
{
	// FRedRcpSource names its subject "RED@" and the text, and Live Link takes no name of NAME_SIZE characters
	// or more (making one fails a check): such a text makes no source.
	TSharedPtr<ILiveLinkSource> MakeSource(const FString& InIP)
	{
		const int32 SubjectNameLen = FCString::Strlen(TEXT("RED@")) + InIP.Len();
		if (SubjectNameLen >= NAME_SIZE)
		{
			UE_LOG(ModuleLog, Warning, TEXT("Camera address of %d characters is too long to name a subject"), InIP.Len());
			return TSharedPtr<ILiveLinkSource>();
		}
		return MakeShared<FRedRcpSource, ESPMode::ThreadSafe>(InIP);
	}
}

FText URedRcpSourceFactory::GetSourceDisplayName() const
{
	return LOCTEXT("RedRcpSourceDisplayName", "RED RCP2 LiveLink");
}

FText URedRcpSourceFactory::GetSourceTooltip() const
{
	return LOCTEXT("RedRcpSourceTooltip", "Camera IP");
}

ULiveLinkSourceFactory::EMenuType URedRcpSourceFactory::GetMenuType() const
{
	return EMenuType::SubPanel;
}

TSharedPtr<SWidget> URedRcpSourceFactory::BuildCreationPanel(FOnLiveLinkSourceCreated InOnLiveLinkSourceCreated) const
{
	return SNew(SRedRcpSourceFactory)
		.OnConnectionSettingsAccepted(FOnRedRcpConnectionSettingsAccepted::CreateUObject(this, &URedRcpSourceFactory::OnSourceSelected, InOnLiveLinkSourceCreated));
}

TSharedPtr<ILiveLinkSource> URedRcpSourceFactory::CreateSource(const FString& ConnectionString) const
{
	// Any text but an empty one: no test is made that it is an address.
	if (ConnectionString.IsEmpty())
	{
		return TSharedPtr<ILiveLinkSource>();
	}
	return RedRcpSourceFactoryPrivate::MakeSource(ConnectionString);
}

void URedRcpSourceFactory::OnSourceSelected(FString IP, FOnLiveLinkSourceCreated InOnLiveLinkSourceCreated) const
{
	TSharedPtr<ILiveLinkSource> Source = RedRcpSourceFactoryPrivate::MakeSource(IP);
	InOnLiveLinkSourceCreated.ExecuteIfBound(Source, IP);
}

#undef LOCTEXT_NAMESPACE
