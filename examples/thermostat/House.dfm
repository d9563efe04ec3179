object House: TComponent
  object Sensor1: TSensor
  end
  object Thermostat1: TThermostat
    Temperature.Form = House
    Temperature.SourcePin = House.Sensor1.Reading
    SetPoint = 20.5
  end
  object Heater1: THeater
    Power.Form = House
    Power.SourcePin = House.Thermostat1.Heating
  end
end
