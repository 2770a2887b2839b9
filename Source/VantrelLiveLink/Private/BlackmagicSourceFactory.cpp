// Copyright Vantrel. All Rights Reserved.

#include "BlackmagicSourceFactory.h"

#include "BlackmagicSource.h"
#include "SBlackmagicSourceFactory.h"
#include "VantrelLiveLinkModule.h"

#define LOCTEXT_NAMESPACE "BlackmagicSourceFactory"

namespace BlackmagicSourceFactoryPrivate
{
	// FBlackmagicSource names its subject "Blackmagic@" and the text, and Live Link takes no name of NAME_SIZE characters
	// or more (making one fails a check): such a text makes no source.
	TSharedPtr<ILiveLinkSource> MakeSource(const FString& InIP)
	{
		const int32 SubjectNameLen = FCString::Strlen(TEXT("Blackmagic@")) + InIP.Len();
		if (SubjectNameLen >= NAME_SIZE)
		{
			UE_LOG(ModuleLog, Warning, TEXT("Camera address of %d characters is too long to name a subject"), InIP.Len());
			return TSharedPtr<ILiveLinkSource>();
		}
		return MakeShared<FBlackmagicSource, ESPMode::ThreadSafe>(InIP);
	}
}

FText UBlackmagicSourceFactory::GetSourceDisplayName() const
{
	return LOCTEXT("BlackmagicSourceDisplayName", "Blackmagic LiveLink");
}

FText UBlackmagicSourceFactory::GetSourceTooltip() const
{
	return LOCTEXT("BlackmagicSourceTooltip", "Camera IP");
}

ULiveLinkSourceFactory::EMenuType UBlackmagicSourceFactory::GetMenuType() const
{
	return EMenuType::SubPanel;
}

TSharedPtr<SWidget> UBlackmagicSourceFactory::BuildCreationPanel(FOnLiveLinkSourceCreated InOnLiveLinkSourceCreated) const
{
	return SNew(SBlackmagicSourceFactory)
		.OnConnectionSettingsAccepted(FOnBlackmagicConnectionSettingsAccepted::CreateUObject(this, &UBlackmagicSourceFactory::OnSourceSelected, InOnLiveLinkSourceCreated));
}

TSharedPtr<ILiveLinkSource> UBlackmagicSourceFactory::CreateSource(const FString& ConnectionString) const
{
	// Any text but an empty one: no test is made that it is an address.
	if (ConnectionString.IsEmpty())
	{
		return TSharedPtr<ILiveLinkSource>();
	}
	return BlackmagicSourceFactoryPrivate::MakeSource(ConnectionString);
}

void UBlackmagicSourceFactory::OnSourceSelected(FString IP, FOnLiveLinkSourceCreated InOnLiveLinkSourceCreated) const
{
	TSharedPtr<ILiveLinkSource> Source = BlackmagicSourceFactoryPrivate::MakeSource(IP);
	InOnLiveLinkSourceCreated.ExecuteIfBound(Source, IP);
}

#undef LOCTEXT_NAMESPACE
