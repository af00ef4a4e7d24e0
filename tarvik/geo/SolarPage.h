#pragma once
// The solar-data window's page: the service's data image, linked to the service's own page,
// centred on a coloured ground; and the page shown while the image cannot be had. The two
// addresses are preferences of the logger (SolarPageAddress, SolarImageAddress) with these
// defaults.

#include <QString>

namespace tarvik::geo {

inline const QString kSolarPageDefault = QStringLiteral("https://www.hamqsl.com/solar.html");
inline const QString kSolarImageDefault =
    QStringLiteral("https://www.hamqsl.com/solar101sc.php?bgcolor=orange&back=transparent");

// The page text with the image taken from `imageSource` (the address, or the name under which
// the window keeps the fetched image).
QString SolarPageHtml(const QString &pageAddress, const QString &imageSource);
// The page while the image cannot be loaded, naming why and the address.
QString SolarUnreachableHtml(const QString &imageAddress, const QString &reason);

} // namespace tarvik::geo
