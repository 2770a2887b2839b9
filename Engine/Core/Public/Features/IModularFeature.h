// IModularFeature: the base of every interface published through IModularFeatures.
#pragma once

class IModularFeature
{
public:
	virtual ~IModularFeature() {}
};
