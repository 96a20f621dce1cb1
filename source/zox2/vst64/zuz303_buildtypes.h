// Types this build's own engine members need (included by zuz303.h): none beyond the shared ones.
#pragma once
