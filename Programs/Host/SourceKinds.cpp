#include "SourceKinds.h"

#include "HostSourceFactory.h"
#include "ILiveLinkSource.h"

namespace
{
	const FHostSourceKind Kinds[] = {
		{ TEXT("Arri CAP LiveLink"), TEXT("arri"), &HostSourceFactory::CreateArriCapSource },
		{ TEXT("RED RCP1 LiveLink"), TEXT("rcp1"), &HostSourceFactory::CreateRedRcp1Source },
		// Their sources are not built yet.
		{ TEXT("RED RCP2 LiveLink"), TEXT("rcp2"), nullptr },
		{ TEXT("Blackmagic LiveLink"), TEXT("blackmagic"), nullptr },
		{ TEXT("MIRAX 2 LiveLink"), TEXT("mirax2"), nullptr },
	};
}

TArrayView<const FHostSourceKind> HostSourceKinds::GetAll()
{
	return TArrayView<const FHostSourceKind>(Kinds);
}

const FHostSourceKind* HostSourceKinds::Find(const FString& InName)
{
	for (const FHostSourceKind& Kind : Kinds)
	{
		if (InName.Equals(Kind.DisplayName, ESearchCase::IgnoreCase) || InName.Equals(Kind.Alias, ESearchCase::IgnoreCase))
		{
			return &Kind;
		}
	}
	return nullptr;
}
