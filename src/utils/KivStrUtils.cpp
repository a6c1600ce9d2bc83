#include "utils/KivStrUtils.h"

#include <QLocale>
#include <clocale>

void UseUSFormatSettings()
{
    QLocale us(QLocale::English, QLocale::UnitedStates);
    us.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(us);
    std::setlocale(LC_NUMERIC, "C");
}
