/*
 * Runs a checkpoint from the arrival of an agent to the result of the level. Entering the desk
 * volume records the agent, puts its ID card on the laptop and binds the decision buttons to it;
 * the document scan then shows the stamp and reveals those buttons. A decision marks the agent
 * decided, starts its walk or drive, compares the choice with isWanted and moves the tally. The
 * body scanner's buttons form a side path that either sends a passenger on to the desk or arrests
 * them there. Delayed effects run as sequences, and resultReported keeps the level to one result.
 */
#include "gameplay/PassengerHandler.h"

#include "core/MenuHandler.h"
#include "engine/anim/animator.h"
#include "engine/collision/collider_component.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/widgets.h"
#include "gameplay/AIPatrol.h"
#include "gameplay/CarController.h"
#include "gameplay/DocumentViewer.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/LevelManager.h"
#include "gameplay/PlayGuide.h"
#include "gameplay/SceneHelpers.h"

namespace game {

namespace {

constexpr int kDeskFailAt = 3;
// The body scanner's verdict is plain to see, so a wrong arrest there weighs more: one fewer fails the level.
constexpr int kScannerFailAt = 2;
// Seconds from a decision taking effect until NextBtn returns. It is longer than kResultDelay, so
// the last decision's result is reported at 4 seconds, before the button comes back at 6.
constexpr double kNextBtnDelay = 6;
constexpr double kJailSeconds = 6.5;
constexpr double kResultDelay = 4;
constexpr double kDoorCloseSeconds = 1;
const char* const kCallNext = "Call Next";

void setLaptop(const engine::Ref<engine::MeshRenderer>& laptop, engine::TextureRef picture) {
  if (laptop) laptop->material().setTexture(engine::Material::kEmissionMap, std::move(picture));
}

// A decision about this agent may be taken now: it is there, still in play, and not decided yet.
template <class Agent>
bool undecided(const engine::Ref<Agent>& ai) {
  // The null test must come first, as the others dereference the agent. The desk only ever sets
  // the decided flag, so an agent that has been judged fails this test from then on.
  return ai && ai->object().activeInHierarchy() && !ai->decided;
}

}  // namespace

void PassengerHandler::onFirstFrame() {
  // Hands the two scanner buttons to the menu handler as scene objects. ClearBtn receives the
  // scanner's arrest button, despite its name.
  if (MenuHandler::menuHandler) {
    MenuHandler::menuHandler->TableBtn = TableBtn->object();
    MenuHandler::menuHandler->ClearBtn = ScanArrestBtn->object();
  }
  // Both stay hidden until DocScaning shows them, so a desk decision cannot come before the
  // document scan.
  SetShown(ArrestBtn, false);
  SetShown(PassBtn, false);
  const engine::Ref<PassengerHandler> self(this);
  NextBtn->addListener([self] {
    if (self) self->QueueAdvance();
  });
  TableBtn->addListener([self] {
    if (self) self->SendToTable();
  });
  ScanArrestBtn->addListener([self] {
    if (self) self->ScanArrest();
  });
}

// Moves up every agent still queued, not just the first. Arrival at the desk clears isInQue, so
// agents at the desk or past it are left where they are.
void PassengerHandler::QueueAdvance() {
  world().log().error("Next One");
  // Back to step 0 for the next agent: onVolumeEnter shows the first objective only when it finds
  // the step at 0.
  if (LevelManager* level = GameplayHandler::RunningLevel()) level->objNo = 0;
  // By index: a step may change the scene, never this list.
  for (size_t i = 0; i < Ai.size(); ++i) {
    const engine::Ref<engine::SceneObject> entry = Ai[i];
    if (!entry || !entry->activeInHierarchy()) continue;
    // The first step of each walk runs on the desk; the agent runs the steps after it.
    if (auto* car = entry->getComponent<CarController>(); car && car->isInQue) {
      car->GotoNextPoint();
      startSequence("waitForNextPoint", car->waitForNextPoint());
    }
    if (auto* ai = entry->getComponent<AIPatrol>(); ai && ai->isInQue) {
      ai->GotoNextPoint();
      startSequence("waitForNextPoint", ai->waitForNextPoint());
    }
  }
  // Stays hidden until a decision brings it back through ObjHandler, so the queue cannot be
  // advanced again while an agent is being handled.
  SetShown(NextBtn, false);
}

void PassengerHandler::onVolumeEnter(engine::Collider& other) {
  world().log().info("ho gyaa");
  // The volume reports other colliders too; only objects tagged as agents go further.
  if (!other.compareTag("AI")) return;
  engine::SceneObject& arriving = other.object();
  auto* passenger = arriving.getComponent<AIPatrol>();
  auto* car = arriving.getComponent<CarController>();
  // An agent already decided (walking on past the desk, say) is not presented again.
  if ((passenger && passenger->decided) || (car && car->decided)) return;
  world().log().info("AI on Table");
  GameplayHandler* controller = GameplayHandler::Running();
  LevelManager* level = GameplayHandler::RunningLevel();
  if (controller) controller->ShowGPBtn();
  if (controller && level && level->objNo == 0) controller->ShowObjective(0, car && !passenger);
  SetShown(NextBtn, false);
  PlayGuide* guide = controller ? controller->Guide.get() : nullptr;
  if (passenger) {
    isCar = false;
    if (controller) SetShown(controller->DocScanBtn, true);
    if (controller && level && level->objNo == 2) controller->ShowObjective(2);
    // DocScaning reads this field later to know whom to judge. It is not cleared after the
    // decision, so isCar and the decided flag tell whether it is still current.
    aIPatrol = passenger;
    passenger->isInQue = false;
    ButtonUpdateAI(*passenger);
    if (guide) guide->OnPassengerAtDesk();
  }
  if (car) {
    // The document scan button comes only with the first use of the vehicle action button.
    isCar = true;
    carController = car;
    car->isInQue = false;
    ButtonUpdateCar(*car);
    if (guide) guide->OnCarAtDesk(*car);
  }
  // Comes last, when isCar and the agent fields already describe the new arrival.
  if (controller && controller->Documents) controller->Documents->Refresh();
}

// One body serves passengers and vehicles, the member pointers choosing the judge. With three
// agents bound, a click on ArrestBtn calls three handlers, and the two for decided agents return
// at once. An undecided agent that enters the volume twice is bound twice, but its first handler
// decides it and the second finds nothing to do.
template <class Agent>
void PassengerHandler::BindDecisions(Agent& ai, Decision<Agent> arrest, Decision<Agent> pass) {
  const engine::Ref<PassengerHandler> self(this);
  const engine::Ref<Agent> bound(ai);
  // Only ever added: each click runs the handlers of every agent bound so far, and those of agents already
  // decided do nothing.
  ArrestBtn->addListener([self, bound, arrest] {
    if (self) (self.get()->*arrest)(bound);
  });
  PassBtn->addListener([self, bound, pass] {
    if (self) (self.get()->*pass)(bound);
  });
}

void PassengerHandler::ButtonUpdateAI(AIPatrol& ai) {
  // Set on each arrival because showStamp reads isScanMe: a wanted passenger meant for the body
  // scanner must get the approving stamp. Vehicles keep the isScanMe they came with.
  ai.isScanMe = ai.isScanning;
  setLaptop(laptopRand, ai.IDCard);
  BindDecisions<AIPatrol>(ai, &PassengerHandler::ArrestAI, &PassengerHandler::PassAI);
}

void PassengerHandler::ButtonUpdateCar(CarController& ai) {
  setLaptop(laptopRand, ai.IDCard);
  BindDecisions<CarController>(ai, &PassengerHandler::ArrestCar, &PassengerHandler::PassCar);
}

// Shows the stamp and opens the decision. Both agent fields may be set from earlier arrivals, so
// isCar picks the one to look at. The guard also establishes that this field is not null, which
// the dereferences further down rely on.
void PassengerHandler::DocScaning() {
  // Nothing to scan when nobody is at the desk (a button left over from another level, or pressed twice).
  if (isCar ? !undecided(carController) : !undecided(aIPatrol)) return;
  GameplayHandler* controller = GameplayHandler::Running();
  LevelManager* level = GameplayHandler::RunningLevel();
  SetShown(ArrestBtn, true);
  SetShown(PassBtn, true);
  if (isCar) {
    // The scan belongs to step 2 for a vehicle and step 3 for a passenger; the true argument asks
    // for the vehicle's own texts.
    if (controller && level && level->objNo == 2) controller->ShowObjective(2, true);
    docForCars(*carController);
  } else {
    if (controller && level && level->objNo == 3) controller->ShowObjective(3);
    docForPeople(*aIPatrol);
  }
  if (controller) SetShown(controller->DocScanBtn, false);
}

namespace {
// A wanted agent flagged for the body scanner carries a clean-looking document: only the scanner gives it away.
void showStamp(const engine::Ref<engine::SceneObject>& ban, const engine::Ref<engine::SceneObject>& approve,
               bool isWanted, bool isScanMe) {
  // Wanted without the scanner flag gives the ban stamp. Wanted with the flag, and not wanted at
  // all, both give the approving one.
  const bool refused = isWanted && !isScanMe;
  SetShown(ban, refused);
  SetShown(approve, !refused);
  const engine::Ref<engine::SceneObject>& stamp = refused ? ban : approve;
  if (GameplayHandler* controller = GameplayHandler::Running(); controller && controller->Guide && stamp)
    controller->Guide->OnStamp(*stamp);
}

// "ANNA VOLK" for a passenger, "TOMAS REIN's car" for a vehicle: who the debrief speaks of, as the ID card names
// them.
std::string who(const std::string& holder, bool car) {
  // An empty holder still yields a readable phrase: "a passenger" on foot, "a driver's car" for a
  // vehicle.
  const std::string name = holder.empty() ? std::string(car ? "a driver" : "a passenger") : holder;
  return car ? name + "'s car" : name;
}
}  // namespace

void PassengerHandler::docForPeople(AIPatrol& ai) { showStamp(Ban, Approve, ai.isWanted, ai.isScanMe); }
void PassengerHandler::docForCars(CarController& ai) { showStamp(Ban, Approve, ai.isWanted, ai.isScanMe); }

// ScanArrest does not call this, since the passenger it judges stands in the scanner and not at
// the desk.
void PassengerHandler::ClearDesk() {
  if (GameplayHandler* controller = GameplayHandler::Running()) setLaptop(laptopRand, controller->laptopTexture);
  SetShown(Ban, false);
  SetShown(Approve, false);
  SetShown(PassBtn, false);
  SetShown(ArrestBtn, false);
}

// Passes on which choice was made, not whether it was right; mistakes are kept in Debrief for the
// result screen.
void PassengerHandler::Answer(bool isArrest) {
  if (GameplayHandler* controller = GameplayHandler::Running(); controller && controller->Guide)
    controller->Guide->OnDecision(isArrest);
}

// Desk and scanner mistakes share one count, and only the limit differs by where the latest one
// was made. One wrong desk decision followed by a wrong scanner arrest gives 2, which reaches the
// scanner's limit of 2 and fails the level. In the reverse order the count is also 2, but the
// desk's limit of 3 is not reached.
void PassengerHandler::CountWrongDecision(int failAt, std::string debrief) {
  Debrief.push_back(std::move(debrief));
  ++WantedCross;
  // The level fails once: wrong decisions after that still count, but raise nothing more.
  if (WantedCross >= failAt && !isWantedCross) {
    isWantedCross = true;
    startSequence("LevelFailed", LevelFailed());
  }
}

void PassengerHandler::ArrestAI(const engine::Ref<AIPatrol>& ai) {
  if (!undecided(ai)) return;
  // Set before anything else, so that a further handler for the same agent on this click, or a
  // later click, stops at the guard.
  ai->decided = true;
  world().log().error("MOve To Jail");
  if (GameplayHandler* controller = GameplayHandler::Running()) {
    controller->SetObjectiveText(kCallNext);
    controller->HideObjective();
    SetShown(controller->DocScanBtn, false);
  }
  world().log().error(ai->object().name());
  startSequence("waitForNextArrestPoint", ai->waitForNextArrestPoint());
  startSequence("ObjHandler", ObjHandler(NextBtn->object(), true));
  ClearDesk();
  Answer(true);
  if (!ai->isWanted)
    CountWrongDecision(kDeskFailAt, "You arrested " + who(ai->Holder, false) + ": the stamp was a green tick" +
                                        (ai->isScanning ? " and the body scanner's door green." : "."));
  // Must follow CountWrongDecision, because PeopleCross reads isWantedCross. If the last agent's
  // mistake failed the level but the flag were not yet set, the complete and failed sequences
  // would both wait 4 seconds and compete to report.
  startSequence("PeopleCross", PeopleCross());
  startSequence("ShowJail", ShowJail(ai));
}

// The mirror of ArrestAI: here a wanted agent is the mistake, and no jail is shown.
void PassengerHandler::PassAI(const engine::Ref<AIPatrol>& ai) {
  if (!undecided(ai)) return;
  ai->decided = true;
  world().log().error("MOve To Plane");
  GameplayHandler* controller = GameplayHandler::Running();
  if (controller) {
    controller->SetObjectiveText(kCallNext);
    controller->HideObjective();
  }
  startSequence("waitForNextPlanePoint", ai->waitForNextPlanePoint());
  startSequence("ObjHandler", ObjHandler(NextBtn->object(), true));
  if (controller) SetShown(controller->DocScanBtn, false);
  ClearDesk();
  Answer(false);
  if (ai->isWanted)
    CountWrongDecision(kDeskFailAt, "You passed " + who(ai->Holder, false) +
                                        (ai->isScanning ? ": the body scanner's door was red."
                                                        : ": the stamp was a red cross."));
  startSequence("PeopleCross", PeopleCross());
}

// Not a decision: the passenger stays undecided and nothing is tallied, so the desk can still
// judge them on arrival.
void PassengerHandler::SendToTable() {
  world().log().error("table One");
  GameplayHandler* controller = GameplayHandler::Running();
  LevelManager* level = GameplayHandler::RunningLevel();
  if (controller && level && level->objNo == 2) controller->ShowObjective(2);
  MenuHandler* router = MenuHandler::menuHandler.get();
  // Nobody in the body scanner (the button pressed again): nothing to send on.
  if (router && router->AI) {
    const engine::Ref<AIPatrol> scanned(router->AI->getComponent<AIPatrol>());
    if (undecided(scanned)) startSequence("ScanningDone", scanned->ScanningDone());
    // Emptied so that a second press finds nobody to send.
    router->AI.reset();
  }
  SetShown(ScanArrestBtn, false);
  SetShown(TableBtn, false);
}

void PassengerHandler::ScanArrest() {
  world().log().error("Clear One");
  GameplayHandler* controller = GameplayHandler::Running();
  if (controller) {
    controller->HideObjective();
    controller->SetObjectiveText(kCallNext);
  }
  MenuHandler* router = MenuHandler::menuHandler.get();
  // Taken before router->AI is reset below, which would otherwise lose the passenger.
  const engine::Ref<AIPatrol> scanned(router && router->AI ? router->AI->getComponent<AIPatrol>() : nullptr);
  SetShown(TableBtn, false);
  SetShown(ScanArrestBtn, false);
  if (router) router->AI.reset();
  // The buttons and the objective are put away before this test, so they go even when there is
  // nobody to arrest.
  if (!undecided(scanned)) return;
  scanned->decided = true;
  startSequence("waitForNextArrestPoint", scanned->waitForNextArrestPoint());
  startSequence("ObjHandler", ObjHandler(NextBtn->object(), true));
  startSequence("ShowJail", ShowJail(scanned));
  Answer(true);
  if (!scanned->isWanted)
    CountWrongDecision(kScannerFailAt,
                       "You arrested " + who(scanned->Holder, false) + " at the body scanner: its door was green.");
  startSequence("PeopleCross", PeopleCross());
}

void PassengerHandler::ArrestCar(const engine::Ref<CarController>& ai) { DecideCar(ai, true); }
void PassengerHandler::PassCar(const engine::Ref<CarController>& ai) { DecideCar(ai, false); }

void PassengerHandler::DecideCar(const engine::Ref<CarController>& ai, bool isArrest) {
  // The first click decides: the decision buttons go at once (a second tap finds nothing to press), though the
  // decision itself takes effect when the doors have closed, a second later.
  if (!undecided(ai)) return;
  // Marked now, though the tally moves only after the doors close. WaitForDoorClose therefore
  // checks that the vehicle is present and cannot use undecided().
  ai->decided = true;
  SetShown(PassBtn, false);
  SetShown(ArrestBtn, false);
  Answer(isArrest);
  startSequence("WaitForDoorClose", WaitForDoorClose(ai, isArrest));
  if (GameplayHandler* controller = GameplayHandler::Running()) {
    SetShown(controller->DocScanBtn, false);
    controller->HideObjective();
    controller->SetObjectiveText(kCallNext);
  }
}

// Runs once per decision, right or wrong. With TotalPeople at 4, the first three calls only count
// and the fourth goes on to report.
engine::Sequence PassengerHandler::PeopleCross() {
  ++CrossPeople;
  if (CrossPeople < TotalPeople || isWantedCross) co_return;
  co_await engine::waitSeconds(kResultDelay);
  GameplayHandler* controller = GameplayHandler::Running();
  // The controller is looked up after the wait, not carried across it. Without one, nothing is
  // reported and the flag stays clear.
  if (resultReported || !controller) co_return;
  resultReported = true;
  // The count can be above zero: two wrong desk decisions still complete the level.
  controller->ReportLevelComplete(*this, WantedCross);
}

// Waits as long as PeopleCross does and shares its resultReported flag, so whichever reports first
// silences the other.
engine::Sequence PassengerHandler::LevelFailed() {
  co_await engine::waitSeconds(kResultDelay);
  GameplayHandler* controller = GameplayHandler::Running();
  if (resultReported || !controller) co_return;
  resultReported = true;
  controller->ReportLevelFailed(*this);
}

// Does nothing for an agent without a jail, so the gameplay buttons are hidden only when there is
// something to show in their place.
engine::Sequence PassengerHandler::ShowJail(engine::Ref<AIPatrol> ai) {
  if (!ai || !ai->jail) co_return;
  // Kept in a local so that the object shown is the one hidden 6.5 seconds later, whatever becomes
  // of the agent meanwhile.
  const engine::Ref<engine::SceneObject> jail = ai->jail;
  jail->setActive(true);
  if (GameplayHandler* controller = GameplayHandler::Running()) controller->HideGPBtn();
  co_await engine::waitSeconds(kJailSeconds);
  if (GameplayHandler* controller = GameplayHandler::Running()) controller->ShowGPBtn();
  SetShown(jail, false);
}

// The object is taken by value because the sequence outlives the call: a reference to the caller's
// temporary would dangle after the wait.
engine::Sequence PassengerHandler::ObjHandler(engine::Ref<engine::SceneObject> obj, bool isOn) {
  co_await engine::waitSeconds(kNextBtnDelay);
  SetShown(obj, isOn);
}

engine::Sequence PassengerHandler::WaitForDoorClose(engine::Ref<CarController> ai, bool isArrest) {
  if (!ai) co_return;
  for (const auto& door : ai->DoorsAnim)
    if (door) door->setBool("isOpen", false);
  // Read before the wait, as the vehicle may be gone by the time the jail has to be hidden at the
  // end.
  const engine::Ref<engine::SceneObject> jail = ai->jail;
  co_await engine::waitSeconds(kDoorCloseSeconds);
  if (ai && ai->object().activeInHierarchy()) {
    GameplayHandler* controller = GameplayHandler::Running();
    if (isArrest) {
      if (jail) {
        jail->setActive(true);
        if (controller) controller->HideGPBtn();
      }
      world().log().error("Move To Jail");
      // The drive's first step and the removal run on the desk; killMe stops the steps the vehicle runs itself.
      startSequence("waitForNextArrestPoint", ai->waitForNextArrestPoint());
      startSequence("killMe", ai->killMe());
      // A vehicle's delay starts once the doors have closed, so NextBtn returns 7 seconds after
      // the click, against 6 for a passenger.
      startSequence("ObjHandler", ObjHandler(NextBtn->object(), true));
      ClearDesk();
      if (!ai->isWanted)
        CountWrongDecision(kDeskFailAt, "You arrested " + who(ai->Holder, true) +
                                            ": the stamp was a green tick and the passport matched the ID card.");
    } else {
      world().log().error("MOve To Plane");
      startSequence("waitForNextPlanePoint", ai->waitForNextPlanePoint());
      startSequence("killMe", ai->killMe());
      startSequence("ObjHandler", ObjHandler(NextBtn->object(), true));
      if (Passport) {
        Passport->object().setActive(false);
        Passport->texture.clear();
      }
      ClearDesk();
      // A wanted vehicle with isScanMe was stamped as approved, so its debrief names the passport
      // detail that differed from the ID card.
      if (ai->isWanted)
        CountWrongDecision(kDeskFailAt, "You passed " + who(ai->Holder, true) +
                                            (ai->isScanMe && !ai->PassportGiveaway.empty()
                                                 ? ": the passport's " + ai->PassportGiveaway +
                                                       " did not match the ID card."
                                                 : ": the stamp was a red cross."));
    }
    // Shared by both branches and placed after them, so that a mistake is counted before the level
    // can be judged complete.
    startSequence("PeopleCross", PeopleCross());
  }
  if (!jail) co_return;
  co_await engine::waitSeconds(kJailSeconds);
  if (GameplayHandler* controller = GameplayHandler::Running()) controller->ShowGPBtn();
  SetShown(jail, false);
}

}  // namespace game
