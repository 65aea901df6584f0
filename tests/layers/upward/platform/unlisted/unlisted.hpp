// A realisation that is in no list of front-ends: its includes would go unchecked.
#pragma once
