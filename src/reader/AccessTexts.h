#pragma once

#include "reader/BearDatabase.h"

#include <QString>

// What the dashboard and the command line say when Bear's database cannot be read, in the
// words that are true on the platform they run on. The platform is chosen here and only here.
struct AccessTexts {
    QString title;
    QString explanation;
    QString path;        // the database looked for or refused; empty where it is not shown
    QString hint;        // a smaller line below, or empty
    QString actionLabel; // the access-denied state's button that leads to the cure
};

AccessTexts accessTexts(BearDatabase::Access access);
