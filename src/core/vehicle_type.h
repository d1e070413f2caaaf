#pragma once

// Type of a transit line and of a vehicle; the numbers are saved and index the type tables.
enum class VehicleType : int { BUS = 0, TROLLEY = 1, TRAM = 2 };
