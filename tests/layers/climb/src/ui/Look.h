// A header of the upper library.
#pragma once
