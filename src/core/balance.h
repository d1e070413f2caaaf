#pragma once

// The game's tuning constants: prices, rates, limits, time spans, weights and thresholds of every
// subsystem, plus the catalogues and level tables. Everything here is fixed when the game is built;
// nothing changes it at run time and no settings file overrides it.
//
// A value written with a decimal point is a double, one without is a std::int64_t. Readers rely on
// that when they divide whole numbers or compare counts, so keep the distinction when tuning.
//
// Units: money in whole currency units; lengths in map pixels; simulation seconds are frame seconds
// times the time scale; game minutes, hours and days run at GAME_MINUTES_PER_SECOND game minutes
// per simulation second; condition, health, access, mood and satisfaction run from 0 to 1; a share
// is a fraction of 1; a chance per game day is a probability for one game day.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace Balance {

// =================================================================================================
// Scalars
// =================================================================================================

// ---- Clock and calendar ----
// speed of the game clock: a game day lasts 60 simulation seconds; also turns game minutes into
// simulation seconds and simulation seconds into game days [game minutes per simulation second]
inline constexpr double GAME_MINUTES_PER_SECOND = 24.0;
// calendar year of the start; the clock counts from 00:00 of its first day [year]
inline constexpr std::int64_t START_YEAR = 2027;
// calendar month of the start [month]
inline constexpr std::int64_t START_MONTH = 1;
// day of the month of the start [day]
inline constexpr std::int64_t START_DAY = 1;
// clock value of a new game (06:00 of the start day); game days are counted from it [game minutes]
inline constexpr std::int64_t START_MINUTE = 6 * 60;

// ---- Difficulty, saves, bankruptcy and news ----
// start money of the normal difficulty (its row in DIFFICULTIES) [money]
inline constexpr std::int64_t START_MONEY = 300000;
// index of the normal difficulty in DIFFICULTIES; the default difficulty everywhere [index]
inline constexpr std::int64_t DIFFICULTY_NORMAL = 1;
// number of manual save slots besides the automatic one [count]
inline constexpr std::int64_t SAVE_SLOTS = 3;
// version number written into save files [version]
inline constexpr std::int64_t SAVE_VERSION = 3;
// oldest save version that is still read [version]
inline constexpr std::int64_t SAVE_MIN_VERSION = 1;
// consecutive month ends with negative money that make the company bankrupt [month ends]
inline constexpr std::int64_t BANKRUPTCY_MONTHS = 3;
// most news items held [items]
inline constexpr std::int64_t NEWS_MAX = 40;

// ---- Ticket and pass prices ----
// single-ticket price of a new game [money]
inline constexpr std::int64_t TICKET_PRICE_DEFAULT = 350;
// lowest ticket price [money]
inline constexpr std::int64_t TICKET_PRICE_MIN = 0;
// highest ticket price [money]
inline constexpr std::int64_t TICKET_PRICE_MAX = 1000;
// ticket prices are multiples of it; the ticket window steps by it [money]
inline constexpr std::int64_t TICKET_PRICE_STEP = 10;
// acceptable ticket price when all fare parts are 1 [money]
inline constexpr std::int64_t TICKET_PRICE_REFERENCE = 350;
// demand lost per unit of relative price gap [factor]
inline constexpr double TICKET_PRICE_ELASTICITY = 0.6;
// monthly pass price of a new game [money]
inline constexpr std::int64_t PASS_PRICE_DEFAULT = 9500;
// lowest pass price [money]
inline constexpr std::int64_t PASS_PRICE_MIN = 1000;
// highest pass price [money]
inline constexpr std::int64_t PASS_PRICE_MAX = 30000;
// pass prices are multiples of it; the ticket window steps by it [money]
inline constexpr std::int64_t PASS_PRICE_STEP = 100;
// trips that one monthly pass stands for [trips per month]
inline constexpr std::int64_t TRIPS_PER_PASS = 44;
// slope of the share of pass trips over the pass's relative value [factor]
inline constexpr double PASS_SHARE_SLOPE = 0.5;
// highest share of trips made with passes [share]
inline constexpr double PASS_SHARE_MAX = 0.7;
// acceptable pass price as a share of TRIPS_PER_PASS acceptable tickets [share]
inline constexpr double PASS_ACCEPTABLE_SHARE = 0.62;
// relative overprice at which the price satisfaction reaches 0 [share]
inline constexpr double PRICE_SATISFACTION_RANGE = 1.0;
// width of the expected ticket range shown to the player; the random band offset lies from 5 to
// this width − 5 [money]
inline constexpr std::int64_t FARE_BAND_WIDTH = 50;
// weight of the petrol price factor in transit demand [factor]
inline constexpr double ENERGY_PETROL_DEMAND = 0.4;
// exponent of the output index in the economy fare part [exponent]
inline constexpr double FARE_ECONOMY_POWER = 0.7;
// vehicle age at which the age effect on the vehicle fare part is complete [years]
inline constexpr double FARE_VEHICLE_AGE_YEARS = 10.0;
// size of the age effect on the vehicle fare part [factor]
inline constexpr double FARE_VEHICLE_AGE_EFFECT = 0.12;
// exponent of the petrol price factor in the fuel fare part [exponent]
inline constexpr double FARE_PETROL_POWER = 0.35;
// lower clamp of every fare part [factor]
inline constexpr double FARE_FACTOR_MIN = 0.75;
// upper clamp of every fare part [factor]
inline constexpr double FARE_FACTOR_MAX = 1.3;

// ---- Premium currencies ----
// gold of a newly created player profile [gold]
inline constexpr std::int64_t START_GOLD = 30;
// diamonds of a newly created player profile [diamonds]
inline constexpr std::int64_t START_DIAMONDS = 3;
// hours of a running stop upgrade bought off with one gold [game hours]
inline constexpr double SPEEDUP_HOURS_PER_GOLD = 4.0;
// hours of a running stop upgrade bought off with one diamond [game hours]
inline constexpr double SPEEDUP_HOURS_PER_DIAMOND = 24.0;
// gold of the first gold exchange tier [gold]
inline constexpr std::int64_t GOLD_EXCHANGE_AMOUNT = 10;
// money of the first gold exchange tier [money]
inline constexpr std::int64_t GOLD_EXCHANGE_MONEY = 100000;
// gold of the first diamond exchange tier (for one diamond) [gold]
inline constexpr std::int64_t DIAMOND_TO_GOLD = 6;

// ---- Economy ----
// Rates are annual percentages (3.0 is 3 % a year); growth figures are yearly fractions (0.025
// is 2.5 % a year). output index at the start of a game, after the warm-up [index]
inline constexpr double GDP_START = 100.0;
// trend growth of output [per year]
inline constexpr double GDP_GROWTH_BASE = 0.025;
// amplitude of the business cycle in the growth target [per year]
inline constexpr double GDP_CYCLE_AMPLITUDE = 0.02;
// shortest business cycle [years]
inline constexpr double GDP_CYCLE_YEARS_MIN = 4.0;
// longest business cycle [years]
inline constexpr double GDP_CYCLE_YEARS_MAX = 8.0;
// standard deviation of the daily random change of growth [per year]
inline constexpr double GDP_GROWTH_NOISE = 0.002;
// daily pull of growth towards its target [per day]
inline constexpr double GDP_GROWTH_REVERSION = 0.03;
// weekly output points held [weeks]
inline constexpr std::int64_t GDP_HISTORY_WEEKS = 104;
// half-life of the growth and rate effects of an economic event [game days]
inline constexpr double ECONOMY_EVENT_HALF_LIFE_DAYS = 90.0;
// chance of a random economic event each day [per game day]
inline constexpr double ECONOMY_EVENT_CHANCE_PER_DAY = 1.0 / 250;
// base rate at trend growth [% per year]
inline constexpr double RATE_NEUTRAL = 3.0;
// fall of the target base rate per unit of growth above trend [points per unit of growth]
inline constexpr double RATE_GROWTH_SENSITIVITY = 80.0;
// base rates are multiples of it [% points]
inline constexpr double RATE_STEP = 0.25;
// largest move of the base rate at one month close [% points]
inline constexpr double RATE_MAX_STEP = 0.5;
// lowest base rate [% per year]
inline constexpr double RATE_MIN = 0.25;
// highest base rate [% per year]
inline constexpr double RATE_MAX = 12.0;
// market wage level of drivers at the start, after the warm-up [money per month]
inline constexpr std::int64_t MARKET_WAGE_START = 120000;
// trend growth of wages [per year]
inline constexpr double WAGE_GROWTH_BASE = 0.035;
// extra wage growth per unit of output growth above trend [factor]
inline constexpr double WAGE_GROWTH_SENSITIVITY = 0.6;
// standard deviation of the daily random change of the wage level [share]
inline constexpr double ECONOMY_DAILY_NOISE = 0.004;
// daily pull of the wage level towards its trend [per day]
inline constexpr double ECONOMY_REVERSION_PER_DAY = 0.03;
// chance of a wage shock each day [per game day]
inline constexpr double ECONOMY_SHOCK_CHANCE_PER_DAY = 0.01;
// smallest wage shock [share]
inline constexpr double ECONOMY_SHOCK_MIN = 0.04;
// largest wage shock [share]
inline constexpr double ECONOMY_SHOCK_MAX = 0.09;
// bound of the deviation of the workers' and mechanics' wages from their fixed factors [share]
inline constexpr double WAGE_KIND_SPREAD = 0.05;
// warm-up months before the start; monthly histories hold twice this for the economy and the staff
// groups and this many for energy; the finance and staff windows chart the last 12 [months]
inline constexpr std::int64_t ECONOMY_HISTORY_MONTHS = 12;
// price of a wage research [money]
inline constexpr std::int64_t RESEARCH_COST = 25000;

// ---- Energy prices ----
// length of the known future price path [game days]
inline constexpr std::int64_t ENERGY_FORECAST_DAYS = 30;
// spread of the forecast error of energy prices [share]
inline constexpr double ENERGY_FORECAST_ERROR = 0.05;
// daily pull of energy prices towards their target [per day]
inline constexpr double ENERGY_REVERSION_PER_DAY = 0.02;
// days over which an event's energy price change takes effect [game days]
inline constexpr double ENERGY_EVENT_RAMP_DAYS = 10.0;

// ---- Loans ----
// Margins and discounts are annual percentage points.
// margin discount of a variable-rate offer [% points]
inline constexpr double LOAN_VARIABLE_DISCOUNT = 0.4;
// margin discount of a promotional offer below the bank's lowest margin [% points]
inline constexpr double LOAN_PROMO_DISCOUNT = 1.0;
// longest term of a promotional offer [months]
inline constexpr std::int64_t LOAN_PROMO_MAX_MONTHS = 24;
// margin change per unit of the economy score [% points]
inline constexpr double LOAN_ECONOMY_MARGIN = 0.3;
// relative change of offered terms and amounts per unit of the economy score [share]
inline constexpr double LOAN_ECONOMY_TERMS = 0.25;
// loan amounts and limits are multiples of it; the loan window steps by it [money]
inline constexpr std::int64_t LOAN_STEP = 100000;
// recent finished months whose results count into the credit limit [months]
inline constexpr std::int64_t LOAN_LIMIT_RESULT_MONTHS = 2;
// share of the recent monthly income that all instalments together may take [share]
inline constexpr double LOAN_PAYMENT_SHARE = 0.4;
// risk premium while fewer than three months are finished [% points]
inline constexpr double LOAN_RISK_NEW = 0.5;
// risk change per profitable month among the last six [% points]
inline constexpr double LOAN_RISK_PROFIT_MONTH = -0.15;
// risk premium when money was negative on every recorded day (scaled by the share of such days) [%
// points]
inline constexpr double LOAN_RISK_NEGATIVE_DAYS = 2.0;
// risk premium per late instalment in the last year [% points]
inline constexpr double LOAN_RISK_LATE = 1.0;
// most late instalments counted [instalments]
inline constexpr std::int64_t LOAN_RISK_LATE_MAX = 3;
// lowest loan rate [% per year]
inline constexpr double LOAN_RATE_MIN = 0.5;
// assets in worse condition add nothing to the company value [condition]
inline constexpr double ASSET_MIN_CONDITION = 0.5;

// ---- Stops and passengers ----
// base build price of a bus stop [money]
inline constexpr std::int64_t STOP_BUILD_BASE = 10000;
// build price added per weighted building near the stop [money per building]
inline constexpr std::int64_t STOP_BUILD_PER_BUILDING = 150;
// tram stops cost this many times the bus stop price [factor]
inline constexpr double TRAM_STOP_COST_MULTIPLIER = 2.0;
// lowest monthly maintenance rate of a stop; a new stop's rate [share of build price per month]
inline constexpr double STOP_MAINTENANCE_RATE_MIN = 0.08;
// highest monthly maintenance rate of a stop [share of build price per month]
inline constexpr double STOP_MAINTENANCE_RATE_MAX = 0.1;
// monthly maintenance per passenger of the last month and per stop level [money per passenger and
// level]
inline constexpr std::int64_t STOP_MAINTENANCE_PER_PASSENGER = 1;
// demolishing a stop costs this many months of its maintenance [months]
inline constexpr std::int64_t STOP_DEMOLISH_MONTHS = 3;
// catchment radius of a bus stop [pixels]
inline constexpr double STOP_RADIUS = 170.0;
// catchment radius of a tram stop [pixels]
inline constexpr double TRAM_STOP_RADIUS = 210.0;
// least distance along a lane between two stops of the same kind and direction [pixels]
inline constexpr double STOP_MIN_SPACING = 40.0;
// a stop in worse condition counts as ruined [condition]
inline constexpr double STOP_RUINED = 0.3;
// chance that a passenger turned away by a full stop travels by car instead [chance]
inline constexpr double STOP_FULL_CAR_SHARE = 0.5;
// weight of destinations reached only with a transfer [factor]
inline constexpr double TRANSFER_WEIGHT = 0.6;
// weight of a destination's attraction of the same kind as the trip's origin (homes for trips from
// homes, workplaces for trips from workplaces), beside the full weight of the other kind [factor]
inline constexpr double OTHER_DESTINATION_WEIGHT = 0.25;
// time to build a bus stop [game minutes]
inline constexpr double BUILD_MINUTES_STOP = 120.0;
// time to build a tram stop [game minutes]
inline constexpr double BUILD_MINUTES_TRAM_STOP = 180.0;

// ---- Passenger satisfaction ----
// Waits and time constants are in simulation seconds of sim_seconds.
// expected wait up to which the wait score is full [simulation seconds]
inline constexpr double SATISFACTION_GOOD_WAIT = 6.0;
// expected wait at which the wait score reaches 0 [simulation seconds]
inline constexpr double SATISFACTION_BAD_WAIT = 30.0;
// weight of the wait score in stop satisfaction [weight]
inline constexpr double SATISFACTION_WEIGHT_WAIT = 0.5;
// weight of the crowding score [weight]
inline constexpr double SATISFACTION_WEIGHT_CROWDING = 0.3;
// weight of the price score [weight]
inline constexpr double SATISFACTION_WEIGHT_PRICE = 0.2;
// time constant with which stop and vehicle satisfaction follow their targets [simulation seconds]
inline constexpr double SATISFACTION_SMOOTHING = 10.0;
// satisfaction of a new stop; load default [satisfaction]
inline constexpr double SATISFACTION_START = 0.7;
// satisfaction lost on a line whose vehicles are at condition 0 [satisfaction]
inline constexpr double CONDITION_SATISFACTION = 0.15;

// ---- Vehicles ----
// Speeds are map pixels per simulation second.
// price of the standard bus, the "bus_solo" model [money]
inline constexpr std::int64_t BUS_COST = 120000;
// running cost of the standard bus, the "bus_solo" model [money per game day]
inline constexpr std::int64_t BUS_OPERATING_COST_PER_DAY = 7000;
// capacity of the standard bus, and of a vehicle before its model is applied [places]
inline constexpr std::int64_t BUS_CAPACITY = 40;
// top speed of the standard buses [pixels per simulation second]
inline constexpr double BUS_SPEED = 110.0;
// sale price as a share of the price, for a catalogue row without its own sale price [share]
inline constexpr double BUS_SELL_REFUND = 0.5;
// fixed part of the dwell at a stop [simulation seconds]
inline constexpr double BUS_DWELL_BASE = 1.2;
// dwell added per passenger getting off or on [simulation seconds]
inline constexpr double BUS_DWELL_PER_PASSENGER = 0.04;
// wait before a held vehicle tests its headway again [simulation seconds]
inline constexpr double SPACING_CHECK_SECONDS = 1.0;
// numbers in one series of number plates [numbers]
inline constexpr std::int64_t PLATE_NUMBERS = 999;
// the Easter model is on sale from this many days before Easter Sunday [days]
inline constexpr std::int64_t EASTER_DAYS_BEFORE = 14;
// ... until this many days after it [days]
inline constexpr std::int64_t EASTER_DAYS_AFTER = 7;
// time a tram stands to reverse at a reversal point [game minutes]
inline constexpr double TRAM_REVERSE_MINUTES = 10.0;
// length of a tram's reversing run [pixels]
inline constexpr double TRAM_REVERSE_RUN = 60.0;

// ---- Depots ----
// extra monthly maintenance per depot level above the first, as a share of the type's maintenance
// [share]
inline constexpr double DEPOT_LEVEL_MAINTENANCE = 0.5;
// land part of a depot site's price, times the location factor [money]
inline constexpr std::int64_t DEPOT_LAND_PRICE = 8000;
// demolition part of a depot site's price, per unit of lot weight [money]
inline constexpr std::int64_t DEPOT_DEMOLITION_PRICE = 4000;
// compensation part of a depot site's price, per unit of lot weight [money]
inline constexpr std::int64_t DEPOT_COMPENSATION = 12000;
// radius of the lots that set a depot site's location factor [pixels]
inline constexpr double DEPOT_LOCATION_RADIUS = 150.0;
// lowest location factor [factor]
inline constexpr double DEPOT_LOCATION_MIN = 0.6;
// highest location factor [factor]
inline constexpr double DEPOT_LOCATION_MAX = 3.0;
// largest gap between a depot lot and the nearest road [pixels]
inline constexpr double DEPOT_ROAD_GAP = 25.0;
// demolishing a depot costs this many months of its maintenance [months]
inline constexpr std::int64_t DEPOT_DEMOLISH_MONTHS = 2;
// daily cost of the distance from a vehicle's depot to its line [money per pixel and game day]
inline constexpr double DEADHEAD_COST_PER_PIXEL = 1.5;
// mechanics of a new depot; load default [mechanics]
inline constexpr std::int64_t DEPOT_START_MECHANICS = 1;
// most mechanics at one depot [mechanics]
inline constexpr std::int64_t MECHANICS_MAX = 20;
// time to build a bus garage [game minutes]
inline constexpr double BUILD_MINUTES_GARAGE = 720.0;
// time to build a tram depot [game minutes]
inline constexpr double BUILD_MINUTES_TRAM_DEPOT = 1080.0;

// ---- Maintenance, wear and breakdowns ----
// Condition runs from 0 (worn out) to 1 (new).
// default condition below which a vehicle goes to its depot for service [condition]
inline constexpr double SERVICE_THRESHOLD = 0.5;
// service thresholds are multiples of it; the maintenance window steps by it [condition]
inline constexpr double SERVICE_THRESHOLD_STEP = 0.05;
// lowest service threshold [condition]
inline constexpr double SERVICE_THRESHOLD_MIN = 0.2;
// highest service threshold [condition]
inline constexpr double SERVICE_THRESHOLD_MAX = 0.9;
// least condition of a parked vehicle that replaces one sent for service [condition]
inline constexpr double SPARE_MIN_CONDITION = 0.7;
// condition restored per mechanic working on a vehicle [condition per game hour]
inline constexpr double REPAIR_PER_MECHANIC_HOUR = 0.06;
// most mechanics working on one vehicle [mechanics]
inline constexpr std::int64_t MAX_MECHANICS_PER_VEHICLE = 3;
// vehicles one mechanic covers when the need is computed [vehicles]
inline constexpr std::int64_t VEHICLES_PER_MECHANIC = 8;
// vehicles at or above it never break down [condition]
inline constexpr double BREAKDOWN_CONDITION = 0.6;
// breakdown rate at condition 0 [per game day]
inline constexpr double BREAKDOWN_CHANCE_PER_DAY = 1.5;
// time a broken-down vehicle is out of service [game hours]
inline constexpr double BREAKDOWN_HOURS = 2.0;
// maintenance units one worker covers [units]
inline constexpr double WORKER_UNITS = 25.0;
// lowest maintenance plan value (care factor) [factor]
inline constexpr double MAINTENANCE_PLAN_MIN = 0.0;
// highest maintenance plan value [factor]
inline constexpr double MAINTENANCE_PLAN_MAX = 2.0;
// plan values are multiples of it; the maintenance window steps by it [factor]
inline constexpr double MAINTENANCE_PLAN_STEP = 0.1;
// daily condition change of stops, track and wire per unit of care above or below 1 [condition per
// game day]
inline constexpr double INFRA_CONDITION_PER_DAY = 0.01;
// failure chance of stops, track and wire in perfect condition [per game day]
inline constexpr double INFRA_FAILURE_BASE = 0.0002;
// extra failure chance at condition 0 (growing with the square of the wear) [per game day]
inline constexpr double INFRA_FAILURE_WEAR = 0.02;
// time a failed stop, track or wire is out of service [game hours]
inline constexpr double INFRA_REPAIR_HOURS = 12.0;
// repair of a failure costs this share of the build price [share]
inline constexpr double INFRA_REPAIR_SHARE = 0.2;
// speed cap of trams on broken track and trolley-buses under broken wire [pixels per simulation
// second]
inline constexpr double INFRA_BROKEN_SPEED = 15.0;

// ---- Staff ----
// Staff mood ("satisfaction") runs from 0 to 1.
// drivers needed per vehicle in service [drivers]
inline constexpr std::int64_t DRIVERS_PER_VEHICLE = 2;
// time before new hires start working [game minutes]
inline constexpr double STAFF_ONBOARD_MINUTES = 120.0;
// wages are multiples of it; the staff window steps by it [money]
inline constexpr std::int64_t STAFF_WAGE_STEP = 1000;
// highest wage [money per month]
inline constexpr std::int64_t STAFF_WAGE_MAX = 9999000;
// wage part of the mood at the market wage [mood]
inline constexpr double STAFF_SATISFACTION_AT_MARKET = 0.7;
// mood gained per unit of the wage ratio (wage over market wage) above 1 [mood per unit of wage
// ratio]
inline constexpr double STAFF_SATISFACTION_PER_WAGE = 1.5;
// mood lost when all of the needed staff is missing [mood]
inline constexpr double STAFF_OVERWORK_PENALTY = 1.0;
// lowering of the market wage that staff compare their wage with, per unit of surplus staff
// relative to the need [share]
inline constexpr double STAFF_SURPLUS_RELIEF = 0.5;
// cap of that lowering [share]
inline constexpr double STAFF_SURPLUS_RELIEF_MAX = 0.25;
// mood of a new staff group [mood]
inline constexpr double STAFF_SATISFACTION_START = 0.75;
// time constant with which the mood follows its target [game days]
inline constexpr double STAFF_SATISFACTION_DAYS = 2.5;
// quit rate at full mood [per game year]
inline constexpr double STAFF_QUIT_RATE_PER_YEAR = 0.075;
// exponential growth of the quit rate as the mood falls [factor]
inline constexpr double STAFF_QUIT_STEEPNESS = 3.3;
// share of staff that never quits [share]
inline constexpr double STAFF_LOYAL_SHARE = 0.1;
// mood below which a strike is announced, before the wage-shock part [mood]
inline constexpr double STRIKE_BASE = 0.2;
// weight of a wage cut against the remembered wage in the strike threshold [factor]
inline constexpr double STRIKE_SHOCK_FACTOR = 0.75;
// cap of the wage-shock part of the strike threshold [mood]
inline constexpr double STRIKE_SHOCK_MAX = 0.15;
// time constant of the remembered wage ratio [game days]
inline constexpr double STAFF_WAGE_MEMORY_DAYS = 20.0;
// time from the strike warning to the strike [game days]
inline constexpr double STRIKE_NOTICE_DAYS = 1.0;
// length of a strike [game days]
inline constexpr double STRIKE_DAYS = 1.0;
// least mood after a strike [mood]
inline constexpr double STRIKE_RESET = 0.5;
// time after a strike without a new warning [game days]
inline constexpr double STRIKE_COOLDOWN_DAYS = 5.0;

// ---- Track, wire and switches ----
// Lengths are the edge lengths in map pixels.
// build price of trolley-bus wire [money per pixel]
inline constexpr std::int64_t WIRE_COST_PER_PIXEL = 50;
// build price of double tram track [money per pixel]
inline constexpr std::int64_t TRACK_COST_PER_PIXEL = 180;
// maintenance of wire [money per pixel and month]
inline constexpr double WIRE_MAINTENANCE_PER_PIXEL = 2.0;
// maintenance of double track [money per pixel and month]
inline constexpr double TRACK_MAINTENANCE_PER_PIXEL = 4.0;
// removing track, wire or a switch costs this share of its build price [share]
inline constexpr double INFRA_REMOVAL_SHARE = 0.25;
// price and maintenance of single track as a share of double track [share]
inline constexpr double SINGLE_TRACK_SHARE = 0.6;
// price of a tram switch [money]
inline constexpr std::int64_t SWITCH_COST = 45000;
// maintenance of a tram switch [money per month]
inline constexpr std::int64_t SWITCH_MAINTENANCE = 600;
// fixed part of the build time of a track or wire job [game minutes]
inline constexpr double BUILD_MINUTES_INFRA = 60.0;
// build time added per 100 pixels of a job's length [game minutes per 100 pixels]
inline constexpr double BUILD_MINUTES_INFRA_PER_100PX = 30.0;

// ---- Daily rhythm ----
// an hour is a rush hour when the home or the work factor reaches it [factor]
inline constexpr double RUSH_HOUR_THRESHOLD = 2.0;
// power that sharpens the daily profile of car trips [exponent]
inline constexpr double CAR_RUSH_SHARPNESS = 2.0;

// ---- City growth and car traffic ----
// District health and transit access run from 0 to 1.
// health of a district at the start; places outside any district count with it [health]
inline constexpr double DISTRICT_START_HEALTH = 0.8;
// daily health loss of a district at zero transit access [health per game day]
inline constexpr double DISTRICT_DECAY_PER_DAY = 0.004;
// daily health gain per unit of transit access [health per game day]
inline constexpr double DISTRICT_RECOVERY_PER_DAY = 0.05;
// access from which a district recovers instead of decaying [access]
inline constexpr double DISTRICT_ACCESS_OK = 0.3;
// days from the start without decay or congestion penalty [game days]
inline constexpr std::int64_t DISTRICT_GRACE_DAYS = 90;
// health below which buildings lose levels [health]
inline constexpr double DISTRICT_DECAY_THRESHOLD = 0.35;
// days of low health between two level losses [game days]
inline constexpr std::int64_t DISTRICT_DECAY_INTERVAL_DAYS = 8;
// health above which buildings gain levels [health]
inline constexpr double DISTRICT_THRIVE_THRESHOLD = 0.85;
// access a district also needs to thrive [access]
inline constexpr double DISTRICT_THRIVE_ACCESS = 0.5;
// thriving days between two level gains [game days]
inline constexpr std::int64_t DISTRICT_THRIVE_INTERVAL_DAYS = 10;
// highest level reached by thriving [building level]
inline constexpr std::int64_t DISTRICT_THRIVE_MAX_LEVEL = 2;
// daily health loss per unit of the district's peak congestion [health per game day]
inline constexpr double CONGESTION_HEALTH_PENALTY = 0.005;
// car trips that one simulated car stands for [trips]
inline constexpr double CAR_TRIPS_PER_VEHICLE = 2.0;
// least distance of a car trip's target lot [pixels]
inline constexpr double CAR_TRIP_MIN_DISTANCE = 100.0;
// search radius for a car trip's target lot [pixels]
inline constexpr double CAR_TRIP_MAX_DISTANCE = 450.0;
// share of a district's trips left to cars at full transit access [share]
inline constexpr double CAR_SHARE_WITH_TRANSIT = 0.25;

// =================================================================================================
// Tables
// =================================================================================================

// A short list of up to N entries held in place, so variable-length columns (a bank's loan kinds,
// an economic event's energy factors) stay compile-time data without separate helper arrays.
template <class T, std::size_t N>
struct ShortList {
    std::array<T, N> items{};
    std::size_t count = 0;

    constexpr ShortList() = default;
    constexpr ShortList(std::initializer_list<T> list) {
        for (const T& item : list) items[count++] = item;  // more than N entries fails to compile
    }
    constexpr std::size_t size() const { return count; }
    constexpr bool empty() const { return count == 0; }
    constexpr const T& operator[](std::size_t i) const { return items[i]; }
    constexpr const T* begin() const { return items.data(); }
    constexpr const T* end() const { return items.data() + count; }
};

// Shared lookups of keyed tables: every keyed row has an `id`, and rows are searched in their fixed
// order so the first match wins.
template <class Row, std::size_t N>
constexpr const Row* find_row(const std::array<Row, N>& table, std::string_view id) {
    for (const Row& row : table)
        if (row.id == id) return &row;
    return nullptr;
}

template <class Row, std::size_t N>
constexpr std::optional<std::size_t> row_index(const std::array<Row, N>& table,
                                               std::string_view id) {
    for (std::size_t i = 0; i < N; ++i)
        if (table[i].id == id) return i;
    return std::nullopt;
}

// A keyed record of real factors (by staff kind).
struct FactorRow {
    std::string_view id;
    double factor = 0.0;
};

// ---- Difficulty levels ----
// Indexed by difficulty: 0 easy, 1 normal (DIFFICULTY_NORMAL), 2 hard. "start_money" is the money
// of a new free game, "loan_max" the least credit limit the banks grant and the loan size that sets
// the least allowed instalment, "costs" the running-cost multiplier.
struct DifficultyRow {
    std::string_view name;  // translation key
    std::string_view hint;  // translation key, filled with the start money and the credit line
    std::int64_t start_money = 0;
    std::int64_t loan_max = 0;
    double costs = 1.0;
};

inline constexpr std::array<DifficultyRow, 3> DIFFICULTIES{{
    {"DIFFICULTY_EASY", "DIFFICULTY_EASY_HINT", 500000, 1500000, 0.8},
    {"DIFFICULTY_NORMAL", "DIFFICULTY_NORMAL_HINT", START_MONEY, 1000000, 1.0},
    {"DIFFICULTY_HARD", "DIFFICULTY_HARD_HINT", 200000, 600000, 1.25},
}};

// ---- Stop catchment rings ----
// Innermost first. Inside a ring the weight falls linearly from the ring's own weight to the next
// ring's, and to 0.35 across the last ring; beyond the last ring a lot is outside the catchment.
struct StopRingRow {
    double outer_share = 0.0;               // outer radius as a share of the stop's radius
    double weight = 0.0;                    // catchment weight at the ring's inner edge
    double min_destination_distance = 0.0;  // least distance to a destination stop, in stop radii
};

inline constexpr std::array<StopRingRow, 3> STOP_RINGS{{
    {0.45, 1.0, 0.8},
    {0.75, 0.85, 1.6},
    {1.0, 0.55, 3.0},
}};

// ---- Stop levels ----
// Indexed by stop level - 1 (levels 1 to 4); "cost" and "days" are those of upgrading to that level
// from the one below, so level 1, which a new stop has, costs nothing.
struct StopLevelRow {
    std::string_view name;  // translation key
    std::int64_t cost = 0;
    double days = 0.0;  // game days
    double attraction = 1.0;
    double satisfaction = 0.0;
    std::int64_t maintenance = 0;  // money per month
    std::int64_t capacity = 0;     // waiting passengers
};

inline constexpr std::array<StopLevelRow, 4> STOP_LEVELS{{
    {"STOP_LEVEL_1", 0, 0.0, 1.0, 0.0, 0, 40},
    {"STOP_LEVEL_2", 40000, 2.0, 1.1, 0.04, 2000, 60},
    {"STOP_LEVEL_3", 100000, 4.0, 1.2, 0.08, 5000, 85},
    {"STOP_LEVEL_4", 250000, 8.0, 1.3, 0.12, 10000, 120},
}};

// ---- Premium exchange tiers ----
// Gold tiers pay gold and receive money; diamond tiers pay diamonds and receive gold. The exchange
// window shows each tier with its gain over the first tier's rate.
struct ExchangeTier {
    std::int64_t paid = 0;
    std::int64_t received = 0;
};

inline constexpr std::array<ExchangeTier, 3> GOLD_EXCHANGE_TIERS{{
    {GOLD_EXCHANGE_AMOUNT, GOLD_EXCHANGE_MONEY},
    {50, 600000},
    {150, 2000000},
}};

inline constexpr std::array<ExchangeTier, 3> DIAMOND_EXCHANGE_TIERS{{
    {1, DIAMOND_TO_GOLD},
    {5, 35},
    {15, 120},
}};

// ---- Shop packs ----
// Sizes of the free gold and diamond packs the shop hands out.
inline constexpr std::array<std::int64_t, 3> SHOP_GOLD_PACKS{100, 550, 1200};
inline constexpr std::array<std::int64_t, 3> SHOP_DIAMOND_PACKS{10, 60, 130};

// ---- Depots ----
// Indexed by depot kind: 0 bus garage, 1 tram depot.
struct DepotTypeRow {
    std::string_view name;         // translation key
    std::int64_t cost = 0;         // build price
    std::int64_t maintenance = 0;  // money per month at level 1
};

inline constexpr std::array<DepotTypeRow, 2> DEPOT_TYPES{{
    {"DEPOT_GARAGE", 90000, 6000},
    {"DEPOT_TRAM", 220000, 12000},
}};

// One list per depot kind, levels 1 to 4; "cost" and "minutes" are those of upgrading to the level.
struct DepotLevelRow {
    std::int64_t capacity = 0;  // vehicles held
    std::int64_t lots = 0;      // lots the depot covers
    std::int64_t cost = 0;
    double minutes = 0.0;  // game minutes
};

inline constexpr std::array<std::array<DepotLevelRow, 4>, 2> DEPOT_LEVELS{{
    {{
        {8, 1, 0, 0.0},
        {14, 1, 80000, 480.0},
        {22, 2, 150000, 720.0},
        {32, 3, 250000, 960.0},
    }},
    {{
        {6, 1, 0, 0.0},
        {10, 1, 160000, 720.0},
        {16, 2, 300000, 1080.0},
        {24, 3, 500000, 1440.0},
    }},
}};

// A factor for each zone whose plots hold buildings; parks, empty ground and
// depot ground take `other`.
struct ZoneFactors {
    double residential = 0.0;
    double office = 0.0;
    double commercial = 0.0;
    double other = 0.0;
};

// Compensation factor of a depot site by the zone of the plot it takes.
inline constexpr ZoneFactors DEPOT_ZONE_COMPENSATION{1.0, 2.5, 1.8, 1.0};

// ---- Staff ----
// The staff kinds in their fixed order; the staff window charts them in this order.
inline constexpr std::array<std::string_view, 3> STAFF_KINDS{"drivers", "workers", "mechanics"};

// Each staff kind's factor of the market wage level; a kind not listed counts 1.0.
inline constexpr std::array<FactorRow, 3> STAFF_WAGE_FACTORS{{
    {STAFF_KINDS[0], 1.0},
    {STAFF_KINDS[1], 0.8},
    {STAFF_KINDS[2], 0.95},
}};

// ---- Economic events ----
// A price factor for one energy kind (a key of ENERGY_TYPES).
struct EnergyFactor {
    std::string_view kind;
    double factor = 1.0;
};

// The id forms the translation keys "NEWS_%s_TITLE", "NEWS_%s_BODY", "NEWS_%s_TOAST" and
// "NEWS_%s_SHORT". "growth" changes yearly growth, "rate" the base rate in percentage points,
// "wage" the wage level relatively; "weight" is the relative chance of the event; "energy" is empty
// for events that leave energy prices alone.
struct EconomyEventRow {
    std::string_view id;
    bool good = false;
    double growth = 0.0;
    double rate = 0.0;
    double wage = 0.0;
    double weight = 0.0;
    ShortList<EnergyFactor, 4> energy;
};

inline constexpr std::array<EconomyEventRow, 12> ECONOMY_EVENTS{{
    {"CREDIT_CRISIS", false, -0.05, 1.25, -0.02, 1.0, {}},
    {"HOUSING_CRISIS", false, -0.04, 1.0, -0.01, 1.0, {}},
    {"STOCK_CRASH", false, -0.035, 0.75, 0.0, 1.0, {}},
    {"ENERGY_CRISIS",
     false,
     -0.03,
     1.0,
     0.03,
     0.8,
     {{"diesel", 1.35}, {"petrol", 1.35}, {"electricity", 1.25}, {"gas", 1.5}}},
    {"OIL_PRICE_DROP",
     true,
     0.005,
     0.0,
     0.0,
     0.6,
     {{"diesel", 0.8}, {"petrol", 0.8}, {"gas", 0.9}}},
    {"FACTORY_CLOSURE", false, -0.02, 0.25, -0.03, 1.0, {}},
    {"GOLD_FOUND", true, 0.03, -0.5, 0.02, 0.5, {}},
    {"MULTINATIONAL", true, 0.025, -0.25, 0.03, 1.0, {}},
    {"LOW_UNEMPLOYMENT", true, 0.015, 0.0, 0.05, 0.8, {}},
    {"EU_FUNDS", true, 0.025, -0.25, 0.01, 1.0, {}},
    {"TOURISM_BOOM", true, 0.015, -0.25, 0.01, 1.0, {}},
    {"TAX_CUT", true, 0.02, 0.0, 0.01, 0.8, {}},
}};

// ---- Energy kinds ----
// Keyed by energy kind, in this order. "base" is the base price in money per unit, "noise" the
// standard deviation of the daily random price change, "gdp" the sensitivity of the target price to
// output growth.
struct EnergyTypeRow {
    std::string_view id;
    std::string_view name;  // translation key
    std::string_view unit;  // translation key
    double base = 0.0;
    double noise = 0.0;
    double gdp = 0.0;
};

inline constexpr std::array<EnergyTypeRow, 4> ENERGY_TYPES{{
    {"diesel", "ENERGY_DIESEL", "ENERGY_UNIT_LITRE", 620.0, 0.006, 0.6},
    {"petrol", "ENERGY_PETROL", "ENERGY_UNIT_LITRE", 640.0, 0.006, 0.6},
    {"electricity", "ENERGY_ELECTRICITY", "ENERGY_UNIT_KWH", 75.0, 0.004, 0.4},
    {"gas", "ENERGY_GAS", "ENERGY_UNIT_M3", 320.0, 0.007, 0.5},
}};

// ---- Banks ----
// In display order. The id forms the translation key "BANK_" + id and is stored in saved loans.
struct RateRange {
    double lowest = 0.0;  // annual percentage points over the base rate
    double highest = 0.0;
};

struct TermRange {
    std::int64_t shortest = 0;  // months
    std::int64_t longest = 0;
};

struct BankRow {
    std::string_view id;
    ShortList<std::string_view, 2> kinds;  // loan kinds offered: "fixed", "variable"
    RateRange margin;
    TermRange months;
    double limit_share = 0.0;   // share of the credit limit the bank lends
    double fee = 0.0;           // prepayment fee as a share of the balance
    double promo_chance = 0.0;  // chance of a promotional offer at each renewal of the offers
};

inline constexpr std::array<BankRow, 3> BANKS{{
    {"DUNAVAR", {"fixed"}, {2.4, 3.0}, {6, 36}, 1.0, 0.01, 0.08},
    {"KAVEN", {"variable", "fixed"}, {1.7, 2.4}, {12, 60}, 1.0, 0.02, 0.2},
    {"MERKUR", {"fixed"}, {3.4, 4.4}, {3, 24}, 0.6, 0.0, 0.1},
}};

// ---- Vehicles ----
// Number-plate prefix by vehicle type (0 bus, 1 trolley-bus, 2 tram).
inline constexpr std::array<std::string_view, 3> PLATE_LETTERS{"B", "T", "V"};

// Indexed by vehicle type. A new stop keeps at least 0.6 x length + 6 pixels from the start of its
// lane and a tram platform is drawn length + 8 pixels long; "satisfaction" is the comfort of a line
// of the type while it has no vehicles; "default_model" the model a vehicle takes when none is
// given.
struct VehicleTypeRow {
    std::string_view name;  // translation key
    double length = 0.0;
    double satisfaction = 0.0;
    std::string_view default_model;
};

inline constexpr std::array<VehicleTypeRow, 3> VEHICLE_TYPES{{
    {"VEHICLE_BUS", 34.0, 0.0, "bus_solo"},
    {"VEHICLE_TROLLEY", 36.0, 0.03, "trolley_solo"},
    {"VEHICLE_TRAM", 62.0, 0.06, "tram_classic"},
}};

struct ModelColors {
    std::uint32_t body = 0;  // 0xRRGGBB
    std::uint32_t roof = 0;
};

// The vehicle catalogue, in the order of the shop's cards; the three seasonal specials come last.
// "cost" is in the row's currency ("money", "gold" or "diamonds"), "sell" is always money. "wear"
// is condition lost per game day of running, "repair" the money cost of a repair from condition 0,
// "operating" the running cost per game day, "consumption" the energy per day shown to the player.
// Without "energy" a model uses its type's energy (diesel for buses, electricity otherwise);
// "colors" is its own livery, "season" marks a special model, "plate" its own number-plate prefix.
struct VehicleModelRow {
    std::string_view id;
    std::int64_t type = 0;  // vehicle type number
    std::string_view name;  // translation key
    std::int64_t cost = 0;
    std::string_view currency;
    std::int64_t sell = 0;
    std::int64_t capacity = 0;
    double speed = 0.0;
    double length = 0.0;
    double width = 0.0;
    std::int64_t segments = 1;
    double comfort = 0.0;
    double wear = 0.0;
    std::int64_t repair = 0;
    std::int64_t operating = 0;
    std::int64_t consumption = 0;
    double attraction = 1.0;
    std::optional<std::string_view> energy;
    std::optional<ModelColors> colors;
    std::optional<std::string_view> season;
    std::optional<std::string_view> plate;
};

// clang-format off
inline constexpr std::array<VehicleModelRow, 13> VEHICLE_MODELS{{
    // id, type, name, cost, currency, sell, capacity, speed, length, width, segments, comfort, wear,
    // repair, operating, consumption, attraction, energy, colors, season, plate
    {"bus_midi", 0, "MODEL_BUS_MIDI", 90000, "money", 45000, 28, 115.0, 26.0, 9.0, 1, 0.0, 0.055,
     10000, 6000, 26, 1.0, {}, {}, {}, {}},
    {"bus_solo", 0, "MODEL_BUS_SOLO", BUS_COST, "money", 60000, BUS_CAPACITY, BUS_SPEED, 34.0, 10.0, 1, 0.0, 0.05,
     12000, BUS_OPERATING_COST_PER_DAY, 35, 1.0, {}, {}, {}, {}},
    {"bus_comfort", 0, "MODEL_BUS_COMFORT", 170000, "money", 85000, 38, 110.0, 34.0, 10.0, 1, 0.07, 0.045,
     14000, 7500, 37, 1.05, {}, {}, {}, {}},
    {"bus_articulated", 0, "MODEL_BUS_ARTICULATED", 200000, "money", 100000, 70, 105.0, 52.0, 10.0, 2, 0.02, 0.05,
     18000, 10000, 48, 1.0, {}, {}, {}, {}},
    {"bus_cng", 0, "MODEL_BUS_CNG", 150000, "money", 75000, 40, 110.0, 34.0, 10.0, 1, 0.02, 0.05,
     13000, 5500, 45, 1.0, "gas", ModelColors{0x1565c0, 0x2ba36b}, {}, {}},
    {"trolley_solo", 1, "MODEL_TROLLEY_SOLO", 160000, "money", 80000, 45, 110.0, 36.0, 10.0, 1, 0.03, 0.04,
     14000, 3500, 180, 1.0, {}, {}, {}, {}},
    {"trolley_articulated", 1, "MODEL_TROLLEY_ARTICULATED", 250000, "money", 125000, 80, 105.0, 54.0, 10.0, 2, 0.05, 0.04,
     20000, 5000, 250, 1.0, {}, {}, {}, {}},
    {"tram_short", 2, "MODEL_TRAM_SHORT", 260000, "money", 130000, 80, 125.0, 44.0, 9.0, 2, 0.05, 0.03,
     24000, 10000, 320, 1.0, {}, {}, {}, {}},
    {"tram_classic", 2, "MODEL_TRAM_CLASSIC", 350000, "money", 175000, 120, 125.0, 62.0, 9.0, 3, 0.06, 0.03,
     30000, 13000, 420, 1.0, {}, {}, {}, {}},
    {"tram_long", 2, "MODEL_TRAM_LONG", 540000, "money", 270000, 200, 125.0, 88.0, 9.0, 4, 0.1, 0.03,
     42000, 18000, 600, 1.05, {}, {}, {}, {}},
    {"bus_christmas", 0, "MODEL_BUS_CHRISTMAS", 300, "gold", 60000, 40, 110.0, 34.0, 10.0, 1, 0.12, 0.045,
     12000, 7000, 35, 1.6, {}, ModelColors{0xc62828, 0xf5f5f5}, "christmas", "XM"},
    {"bus_halloween", 0, "MODEL_BUS_HALLOWEEN", 250, "gold", 60000, 40, 110.0, 34.0, 10.0, 1, 0.1, 0.045,
     12000, 7000, 35, 1.5, {}, ModelColors{0xf28c28, 0x222222}, "halloween", "HW"},
    {"tram_easter", 2, "MODEL_TRAM_EASTER", 40, "diamonds", 175000, 120, 125.0, 62.0, 9.0, 3, 0.14, 0.03,
     30000, 13000, 420, 1.6, {}, ModelColors{0xffe082, 0xf8bbd0}, "easter", "HU"},
}};
// clang-format on

// Sale periods of the seasonal models, both ends included. A period whose first day lies after its
// last day wraps the year end. Easter is not listed: its period moves with Easter Sunday
// (EASTER_DAYS_BEFORE, EASTER_DAYS_AFTER).
struct SeasonRow {
    std::string_view id;
    std::int64_t first_month = 1;
    std::int64_t first_day = 1;
    std::int64_t last_month = 12;
    std::int64_t last_day = 31;
};

inline constexpr std::array<SeasonRow, 2> SEASONS{{
    {"christmas", 12, 1, 1, 6},
    {"halloween", 10, 15, 11, 5},
}};

// ---- Daily trip profiles ----
// Entry h weighs the trips produced in the hour from h:00; the daily rhythm normalises each profile
// to a daily mean of 1.
inline constexpr std::array<double, 24> HOME_TRIP_PROFILE{
    0.1, 0.05, 0.05, 0.05, 0.1, 0.4, 1.5, 3.0, 2.6, 1.2, 0.8, 0.8,
    0.9, 0.8,  0.8,  0.9,  1.0, 1.1, 1.0, 0.9, 0.7, 0.5, 0.3, 0.2,
};
inline constexpr std::array<double, 24> WORK_TRIP_PROFILE{
    0.1, 0.05, 0.05, 0.05, 0.05, 0.1, 0.2, 0.4, 0.6, 0.7, 0.9, 1.1,
    1.4, 1.2,  1.1,  1.4,  2.6,  3.0, 2.2, 1.4, 0.9, 0.6, 0.4, 0.2,
};

// ---- Lots ----
// Trips a lot produces per day and its attraction, per unit of lot weight, by zone; land
// without buildings produces and attracts nothing.
inline constexpr ZoneFactors LOT_PRODUCTION{2.0, 1.6, 1.4, 0.0};
inline constexpr ZoneFactors LOT_ATTRACTION{0.25, 0.7, 0.55, 0.0};

// Lot weight by building level 0 to 3; an abandoned building (level 0) still counts a fifth.
inline constexpr std::array<double, 4> BUILDING_LEVEL_MULTIPLIER{0.2, 1.0, 1.6, 2.3};

// ---- Lines ----
// Line colours (0xRRGGBB) in the order in which new lines take them.
inline constexpr std::array<std::uint32_t, 6> LINE_COLORS{0xf28c28, 0x2e86de, 0x2ba36b,
                                                          0xe53935, 0x8e24aa, 0x00acc1};

// =================================================================================================
// Lookups
// =================================================================================================
// find_* answer the row of an id, or nullptr when the table has no such id; *_index answer its
// position in the table. The *_of helpers apply the table's own rule for a key it does not list.

constexpr std::optional<std::size_t> staff_kinds_index(std::string_view kind) {
    for (std::size_t i = 0; i < STAFF_KINDS.size(); ++i)
        if (STAFF_KINDS[i] == kind) return i;
    return std::nullopt;
}
constexpr const FactorRow* find_staff_wage_factors(std::string_view kind) {
    return find_row(STAFF_WAGE_FACTORS, kind);
}
constexpr double staff_wage_factor_of(std::string_view kind) {
    const FactorRow* row = find_staff_wage_factors(kind);
    return row ? row->factor : 1.0;
}

constexpr const EconomyEventRow* find_economy_events(std::string_view id) {
    return find_row(ECONOMY_EVENTS, id);
}
constexpr std::optional<std::size_t> economy_events_index(std::string_view id) {
    return row_index(ECONOMY_EVENTS, id);
}

constexpr const EnergyTypeRow* find_energy_types(std::string_view kind) {
    return find_row(ENERGY_TYPES, kind);
}
constexpr std::optional<std::size_t> energy_types_index(std::string_view kind) {
    return row_index(ENERGY_TYPES, kind);
}

constexpr const BankRow* find_banks(std::string_view id) { return find_row(BANKS, id); }
constexpr std::optional<std::size_t> banks_index(std::string_view id) {
    return row_index(BANKS, id);
}

// "B" for a vehicle type that has no letter of its own.
constexpr std::string_view plate_letter_of(std::int64_t vehicle_type) {
    if (vehicle_type < 0 || vehicle_type >= static_cast<std::int64_t>(PLATE_LETTERS.size()))
        return "B";
    return PLATE_LETTERS[static_cast<std::size_t>(vehicle_type)];
}

constexpr const VehicleModelRow* find_vehicle_models(std::string_view id) {
    return find_row(VEHICLE_MODELS, id);
}
constexpr std::optional<std::size_t> vehicle_models_index(std::string_view id) {
    return row_index(VEHICLE_MODELS, id);
}

constexpr const SeasonRow* find_seasons(std::string_view id) { return find_row(SEASONS, id); }

}  // namespace Balance
