// Copyright Vantrel. All Rights Reserved.

#include "VantrelSubjectSettings.h"
