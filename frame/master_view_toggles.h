// The master display's part toggles (its View menu handlers) as the windows that switch them
// from outside see them: the function dispatcher and the quick popup panel.
#pragma once
class TMasterViewToggles {
public:
    virtual ~TMasterViewToggles() = default;
    virtual bool TrackArmShown() const { return false; }
    virtual void TrackArmNew1Click() {}
    virtual bool MachineControlShown() const { return false; }
    virtual void MachineControl1Click() {}
    virtual bool MacrosShown() const { return false; }
    virtual void Macros1Click() {}
    virtual bool LocateShown() const { return false; }
    virtual void Locate1Click() {}
    virtual bool MachineSelectShown() const { return false; }
    virtual void MachineSelect1Click() {}
};
